#pragma once
// ARB assembly programs: the vertex and the fragment kind differ only in
// their GL target and extension.
#include "render/Extensions.h"
#include "render/Program.h"

namespace Rend {

class ARBProgram : public Program {
public:
    // Deletes the GL program.
    ~ARBProgram() override;

    // Compiles first when there is no valid program, then binds and enables
    // the target.
    void bind() override;
    void unbind() override;
    void compile() override;
    void destroy() override;
    // The source is every byte of the resource, zero bytes included.
    void load(const Core::Ref<Core::Resource>& resource) override;

    uint32_t getTarget() const { return target; }

protected:
    ARBProgram(uint32_t target, bool Extensions::*extension);

private:
    bool available() const { return extensions().*extension; }
    bool isProgram() const;

    uint32_t target;
    bool Extensions::*extension;
};

class VertexProgram : public ARBProgram {
public:
    VertexProgram();
};

class FragmentProgram : public ARBProgram {
public:
    FragmentProgram();

    // Local parameter `index` of the bound fragment program; missing
    // components are 0.
    static void setLocalParameter1f(uint32_t index, float x);
    static void setLocalParameter2f(uint32_t index, float x, float y);
    static void setLocalParameter3f(uint32_t index, float x, float y, float z);
    static void setLocalParameter4f(uint32_t index, float x, float y, float z, float w);
};

} // namespace Rend

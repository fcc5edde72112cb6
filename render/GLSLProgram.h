#pragma once
// A GLSL program object with one vertex and one fragment shader, both from
// one text split at "#vertexprogram" and "#fragmentprogram". A section may
// instead name an earlier GLSL program whose shader it shares. At link time
// every sampler uniform gets its own texture unit, in the driver's order.
#include "render/Program.h"

#include <string_view>
#include <utility>
#include <vector>

namespace Rend {

class GLSLProgram : public Program {
public:
    GLSLProgram() = default;
    // Deletes the program object and the shaders it compiled; a shared
    // shader lives on in the programs that share it.
    ~GLSLProgram() override;

    // Compiles first when there is no program object, then uses it.
    void bind() override;
    void unbind() override;
    // Compiles what is not shared, links, gives the samplers their units,
    // validates. Throws std::runtime_error with the driver's logs when a
    // step fails and the driver says why. Does nothing once linked.
    void compile() override;
    void destroy() override;
    // Splits the resource's text into the two sections and compiles. Throws
    // std::runtime_error for a shared section without its ")" and for a
    // shared section naming no registered GLSL program.
    void load(const Core::Ref<Core::Resource>& resource) override;

    // The unit given to a sampler uniform; -1 when there is none.
    int32_t findSampler(std::string_view name) const;
    // The location of a float uniform; -1 when the program does not use it.
    int32_t findUniform(std::string_view name) const;
    // Set a float uniform of the program in use; nothing when it has none of
    // that name.
    void setUniform1f(std::string_view name, float x) const;
    void setUniform2f(std::string_view name, float x, float y) const;
    void setUniform3f(std::string_view name, float x, float y, float z) const;
    void setUniform4f(std::string_view name, float x, float y, float z, float w) const;

    uint32_t getVertexShader() const { return vertexShader; }
    uint32_t getFragmentShader() const { return fragmentShader; }
    const std::string& getVertexSource() const { return vertexSource; }
    const std::string& getFragmentSource() const { return fragmentSource; }
    const std::vector<std::pair<std::string, int32_t>>& getSamplers() const { return samplers; }
    const std::vector<std::pair<std::string, int32_t>>& getUniforms() const { return uniforms; }

private:
    static bool available();
    // Lists the active uniforms of the linked program in use: samplers get
    // units 0, 1, ... in the driver's order, float uniforms are cached.
    void listUniforms();
    // The shader (`kind` names it in the error) of the registered program
    // that a shared section names.
    static uint32_t sharedShader(const std::string& name, const char* kind, uint32_t GLSLProgram::*shader);

    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    // Compiled by this program, not taken from another.
    bool ownVertexShader = false;
    bool ownFragmentShader = false;
    std::string vertexSource;
    std::string fragmentSource;
    std::vector<std::pair<std::string, int32_t>> samplers;
    std::vector<std::pair<std::string, int32_t>> uniforms;
};

} // namespace Rend

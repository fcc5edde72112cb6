#pragma once
// A named GPU program built from the text of an archive resource: an ARB
// vertex or fragment program, or a GLSL program object.
#include "core/Countable.h"
#include "core/Ref.h"
#include "core/Resource.h"

#include <cstdint>
#include <string>

namespace Rend {

class Program : public Core::Countable {
public:
    ~Program() override = default;

    // Each kind does nothing when the driver lacks its extensions.
    virtual void bind() = 0;
    virtual void unbind() = 0;
    // Throws std::runtime_error with the driver's log when the text does
    // not compile.
    virtual void compile() = 0;
    virtual void destroy() = 0;
    // Takes the program text from the resource's bytes and compiles it; the
    // base ignores the resource.
    virtual void load(const Core::Ref<Core::Resource>& resource);

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }
    uint32_t getId() const { return id; }

protected:
    // Takes and forgets every pending GL error, so that a compile is judged
    // by its own errors only.
    static void drainErrors();
    // Every byte of the resource's data, zero bytes included; empty without
    // a resource.
    static std::string textOf(const Core::Ref<Core::Resource>& resource);

    std::string name;
    std::string source;
    uint32_t id = 0;
};

} // namespace Rend

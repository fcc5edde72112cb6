#include "render/Program.h"

#include <GL/glew.h>

namespace Rend {

void Program::load(const Core::Ref<Core::Resource>&) {}

void Program::drainErrors()
{
    // Bounded: a lost context reports an error on every call.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

std::string Program::textOf(const Core::Ref<Core::Resource>& resource)
{
    if (!resource || !resource->getData())
        return {};
    return std::string(reinterpret_cast<const char*>(resource->getData()), resource->getDataSize());
}

} // namespace Rend

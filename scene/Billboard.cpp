/*
 * Billboard nodes keep their local bounds in step with their size, and store mode, size and shader
 * name after the Node block.
 */
#include "scene/Billboard.h"

#include "core/Stream.h"
#include "render/ShaderLibrary.h"

namespace SG {

Billboard::Billboard()
{
    collectable = 1;
    setLocalBounds(Vis::BoundingSphere({0.0f, 0.0f, 0.0f}, 1.0f));
}

void Billboard::setSize(float width, float height)
{
    size = {width, height};
    // Example: a size of 2 x 3 gives a sphere of radius 3 at the origin.
    setLocalBounds(Vis::BoundingSphere({0.0f, 0.0f, 0.0f}, height > width ? height : width));
}

void Billboard::read(std::istream& in)
{
    Node::read(in);
    mode = static_cast<int32_t>(Core::readU32(in));
    float width, height;
    Core::readFloats(in, {&width, &height});
    // Going through setSize updates the bounds as well as the stored size.
    setSize(width, height);
    shader = Rend::ShaderLibrary::instance().find(Core::readString(in));
}

void Billboard::write(std::ostream& out)
{
    Node::write(out);
    Core::writeValue(out, static_cast<uint32_t>(mode));
    Core::writeFloats(out, {size.x, size.y});
    Core::writeString(out, shader ? shader->getName() : std::string());
}

} // namespace SG

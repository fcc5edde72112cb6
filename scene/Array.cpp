#include "scene/Array.h"

#include "core/Stream.h"
#include "render/Renderer.h"
#include "scene/MeshLibrary.h"

#include <GL/glew.h>

#include <algorithm>

namespace SG {

Array::Array()
{
    collectable = 1;
}

void Array::update(float)
{
    float largest = static_cast<float>(counts[0]) * spacing[0];
    for (size_t axis = 1; axis < 3; ++axis) {
        const float extent = static_cast<float>(counts[axis]) * spacing[axis];
        if (largest < extent)
            largest = extent;
    }
    setLocalBounds(Vis::BoundingSphere(getPivotPoint(), largest * 0.5f));
}

void Array::render(Rend::Renderer* renderer)
{
    if (!mesh || counts[0] < 1 || counts[1] < 1 || counts[2] < 1)
        return;
    const int64_t perLayer = int64_t{counts[0]} * counts[1];
    const int64_t copies = std::min(perLayer * counts[2], kMaxCopies);
    // x runs fastest, then y, then z; count / 2 truncates, so an even count
    // is not centred.
    for (int64_t i = 0; i < copies; ++i) {
        const int64_t index[3] = {i % counts[0], (i / counts[0]) % counts[1], i / perLayer};
        float offset[3];
        for (size_t axis = 0; axis < 3; ++axis)
            offset[axis] = static_cast<float>(index[axis] - counts[axis] / 2) * spacing[axis];
        const Math::Matrix4 m =
            Math::Matrix4::translation(offset[0], offset[1], offset[2], 1.0f).multiply(getWorldMatrix());
        Rend::Renderer::pushTransform(m);
        renderer->drawArray(mesh.get());
        glPopMatrix();
    }
}

void Array::read(std::istream& in)
{
    Node::read(in);
    mesh = MeshLibrary::instance().find(Core::readString(in));
    for (float& s : spacing)
        s = Core::readF32(in);
    for (int32_t& c : counts)
        c = Core::readI32(in);
}

void Array::write(std::ostream& out)
{
    Node::write(out);
    Core::writeString(out, mesh ? mesh->getName() : std::string());
    for (float s : spacing)
        Core::writeValue(out, s);
    for (int32_t c : counts)
        Core::writeValue(out, c);
}

} // namespace SG

/*
 * Reads, writes and places bevel operations. Each operation holds a face, a direction vector, and
 * offset and scale envelopes. place moves the three copied corners of that face from their source
 * corners at a given time.
 */
#include "scene/BevelController.h"

#include "core/ObjectIO.h"

namespace SG {

void BevelOperation::read(std::istream& in)
{
    face = Core::readI32(in);
    Core::readFloats(in, {&vector.x, &vector.y, &vector.z});
    offset = Core::read<Math::Envelope>(in);
    scale = Core::read<Math::Envelope>(in);
}

void BevelOperation::write(std::ostream& out) const
{
    Core::writeValue(out, face);
    Core::writeFloats(out, {vector.x, vector.y, vector.z});
    Core::write(out, offset);
    Core::write(out, scale);
}

void BevelOperation::place(std::vector<Vertex>& vertices, float time) const
{
    // Both envelopes are evaluated here, so place needs an operation for which complete() holds.
    const float a = offset->evaluate(time);
    const float b = scale->evaluate(time);
    const Math::Vector3 w = vector * b;
    for (int k = 0; k < 3; ++k) {
        // sources and copies index the same vertex array, so each copy is written from its
        // source's current position.
        const Math::Vector3& s = vertices[static_cast<uint32_t>(sources[k])].position;
        vertices[static_cast<uint32_t>(copies[k])].position = {
            (s.x + a * vector.x) * w.x, (s.y + a * vector.y) * w.y, (s.z + a * vector.z) * w.z};
    }
}

BevelController::BevelController()
{
    setName("Bevel");
}

int32_t BevelController::addOperation(int32_t face, Core::Ref<Math::Envelope> offset,
    Core::Ref<Math::Envelope> scale, const Math::Vector3& vector)
{
    BevelOperation operation;
    operation.face = face;
    operation.offset = std::move(offset);
    operation.scale = std::move(scale);
    operation.vector = vector;
    return add(std::move(operation));
}

} // namespace SG

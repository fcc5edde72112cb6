/*
 * Extrude operations stream a face index, a vector and an offset envelope. Each frame they set
 * their three copied corners to the source corners plus the vector times the envelope's value.
 */
#include "scene/ExtrudeController.h"

#include "core/ObjectIO.h"

namespace SG {

void ExtrudeOperation::read(std::istream& in)
{
    face = Core::readI32(in);
    Core::readFloats(in, {&vector.x, &vector.y, &vector.z});
    offset = Core::read<Math::Envelope>(in);
}

void ExtrudeOperation::write(std::ostream& out) const
{
    Core::writeValue(out, face);
    Core::writeFloats(out, {vector.x, vector.y, vector.z});
    Core::write(out, offset);
}

void ExtrudeOperation::place(std::vector<Vertex>& vertices, float time) const
{
    const float a = offset->evaluate(time);
    // E.g. an offset of 0.5 with vector (0,2,0) puts each copy 1 unit above its source in y.
    for (int k = 0; k < 3; ++k)
        vertices[static_cast<uint32_t>(copies[k])].position = vertices[static_cast<uint32_t>(sources[k])].position + vector * a;
}

ExtrudeController::ExtrudeController()
{
    setName("Extrude");
}

int32_t ExtrudeController::addOperation(int32_t face, Core::Ref<Math::Envelope> offset, const Math::Vector3& vector)
{
    ExtrudeOperation operation;
    operation.face = face;
    operation.offset = std::move(offset);
    operation.vector = vector;
    // The operation is built on the mesh at once, so the face is detached before the first apply.
    return add(std::move(operation));
}

} // namespace SG

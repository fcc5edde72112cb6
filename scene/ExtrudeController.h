#pragma once
// Lifts single faces of its model's mesh: each operation's copied corners sit
// at their source corners + offset(t) x vector.
#include "core/Ref.h"
#include "math/Envelope.h"
#include "scene/FaceLiftController.h"

namespace SG {

struct ExtrudeOperation : FaceOperation {
    Core::Ref<Math::Envelope> offset;
    Math::Vector3 vector;

    bool complete() const { return offset != nullptr; }
    // face, vector, offset as an object.
    void read(std::istream& in);
    void write(std::ostream& out) const;
    void place(std::vector<Vertex>& vertices, float time) const;
};

class ExtrudeController : public FaceLiftController<ExtrudeOperation> {
public:
    ExtrudeController();

    // Gives the face of the owner model's mesh copied corners now; the
    // operation's index, or -1 when nothing was built.
    int32_t addOperation(int32_t face, Core::Ref<Math::Envelope> offset, const Math::Vector3& vector);
};

} // namespace SG

#pragma once
// Lifts single faces of its model's mesh and scales them: with a = offset(t)
// and w = scale(t) x vector, each copied corner sits at
// ((s.x + a vector.x) w.x, (s.y + a vector.y) w.y, (s.z + a vector.z) w.z),
// s being its source corner.
#include "core/Ref.h"
#include "math/Envelope.h"
#include "scene/FaceLiftController.h"

namespace SG {

struct BevelOperation : FaceOperation {
    Core::Ref<Math::Envelope> offset;
    Core::Ref<Math::Envelope> scale;
    Math::Vector3 vector;

    bool complete() const { return offset != nullptr && scale != nullptr; }
    // face, vector, offset and scale as objects.
    void read(std::istream& in);
    void write(std::ostream& out) const;
    void place(std::vector<Vertex>& vertices, float time) const;
};

class BevelController : public FaceLiftController<BevelOperation> {
public:
    BevelController();

    // Gives the face of the owner model's mesh copied corners now; the
    // operation's index, or -1 when nothing was built.
    int32_t addOperation(int32_t face, Core::Ref<Math::Envelope> offset, Core::Ref<Math::Envelope> scale,
        const Math::Vector3& vector);
};

} // namespace SG

#pragma once
// What the bevel and extrude controllers share: operations that each give
// one face of the model's mesh three copied corners of its own, so that the
// face can move away from its neighbours, and per frame place the copies
// relative to the corners they were copied from.
//
// Operations read from a stream cannot be built while reading (the node has
// not attached the controller yet, so there is no mesh): they are kept as
// pending records and built, in stream order, at the first `apply` that
// finds a deformable mesh. One whose face is not in that mesh stays pending
// for good. Pending or built, every record is written back as it was read.
#include "core/Stream.h"
#include "scene/Controller.h"
#include "scene/DeformerFrame.h"
#include "scene/Mesh.h"
#include "scene/Model.h"

#include <cstdint>
#include <vector>

namespace SG {

struct FaceOperation {
    int32_t face = 0;
    // The face's corners before the operation and the copies made for them,
    // corners 0, 1, 2; valid once built.
    int32_t sources[3] = {0, 0, 0};
    int32_t copies[3] = {0, 0, 0};
    bool built = false;
};

// Builds the operation on the mesh: for each corner in order, appends a copy
// of its vertex and points the face's corner at it; the face's former
// triangle in the batch of its material (its first occurrence) takes the
// copies' indices too, so that what is drawn is the detached face. Planes,
// normals and buffers are not rebuilt. False, and nothing changes, when the
// face is not in the mesh (a negative index included).
bool liftFace(Mesh& mesh, FaceOperation& operation);

// Operation: a FaceOperation with
//   bool complete() const                        its envelopes are there;
//   void read(std::istream&), write(std::ostream&) the streamed fields;
//   void place(std::vector<Vertex>&, float time) const  the frame's placement
//     of the copies (the indices are checked against the mesh beforehand).
template <class Operation>
class FaceLiftController : public Controller {
public:
    const std::vector<Operation>& getOperations() const { return operations; }

    // Builds what is pending, then places every built operation's copies,
    // in array order. Face planes and normals are not rebuilt.
    void apply(float time) override
    {
        const Core::Ref<Mesh> mesh = deformableMesh(*this);
        if (!mesh)
            return;
        if (!pendingTried) {
            for (Operation& operation : operations)
                if (!operation.built)
                    liftFace(*mesh, operation);
            pendingTried = true;
        }
        std::vector<Vertex>& vertices = mesh->getVertices();
        for (const Operation& operation : operations)
            if (operation.built && inRange(operation, vertices.size()))
                operation.place(vertices, time);
    }

    // Base record, operation count, then the operations' fields.
    void read(std::istream& in) override
    {
        operations.clear();
        pendingTried = false;
        Controller::read(in);
        const uint32_t count = Core::readU32(in);
        // Records are appended as they are read, so memory follows the bytes.
        for (uint32_t i = 0; i < count; ++i) {
            Operation operation;
            operation.read(in);
            operations.push_back(std::move(operation));
        }
    }

    void write(std::ostream& out) override
    {
        Controller::write(out);
        Core::writeValue(out, static_cast<uint32_t>(operations.size()));
        for (const Operation& operation : operations)
            operation.write(out);
    }

protected:
    // Builds the operation on the owner model's mesh and appends it; the
    // index in the operations, or -1 (nothing changes) without a model, a
    // mesh, the face in it, or an envelope.
    int32_t add(Operation operation)
    {
        const auto* model = dynamic_cast<const Model*>(getNode());
        if (!operation.complete() || !model)
            return -1;
        const Core::Ref<Mesh> mesh = model->getMesh();
        if (!mesh || !liftFace(*mesh, operation))
            return -1;
        operations.push_back(std::move(operation));
        return static_cast<int32_t>(operations.size() - 1);
    }

private:
    // Another mesh may have taken the model's place since the build.
    static bool inRange(const FaceOperation& operation, size_t vertexCount)
    {
        for (int k = 0; k < 3; ++k)
            if (static_cast<uint32_t>(operation.sources[k]) >= vertexCount ||
                static_cast<uint32_t>(operation.copies[k]) >= vertexCount)
                return false;
        return true;
    }

    std::vector<Operation> operations;
    bool pendingTried = false;
};

} // namespace SG

/*
 * Builds the scene group "mesh controllers", a row of four models, each getting its mesh from the
 * caller's callback and carrying mesh controllers. Every animated value is a `swinging` envelope:
 * rest at time 0, peak at kMeshControllerSwing, then oscillating. `swing` builds one such envelope
 * per vector component and sets it on a Vector3 variable. The models are placed first, because
 * `lag` reads a model's position to swing it. The DemoBuilder overload supplies each model with a
 * torus that it registers in the demo and looks up in the mesh library.
 */
#include "MeshControllerRow.h"

#include "MeshFiles.h"
#include "Parameters.h"
#include "math/Envelope.h"
#include "math/VectorEnvelope.h"
#include "scene/BevelController.h"
#include "scene/ExtrudeController.h"
#include "scene/LagControllers.h"
#include "scene/MeshLibrary.h"
#include "scene/Model.h"
#include "scene/MorphController.h"
#include "scene/TransformController.h"

#include <algorithm>

namespace Example {

using Core::Ref;

namespace {

// rest at 0 s, peak one swing later, then back and forth.
Ref<Math::Envelope> swinging(float rest, float peak)
{
    Ref<Math::Envelope> envelope(new Math::Envelope);
    envelope->addKey(Math::Envelope::makeLinearKey(rest, 0.0f));
    envelope->addKey(Math::Envelope::makeLinearKey(peak, kMeshControllerSwing));
    // Constant before the first key holds the rest value; Oscillate after the last key produces
    // the swing back and forth.
    envelope->setBehaviours(Math::Envelope::Constant, Math::Envelope::Oscillate);
    return envelope;
}

void swing(Core::VariableMap& map, const std::string& key, const Math::Vector3& rest, const Math::Vector3& peak)
{
    Ref<Math::Vector3Envelope> envelope(new Math::Vector3Envelope);
    // Each axis gets its own envelope: rest (0, 0, 0) to peak (1.5, 0, 0.5) gives x 0→1.5, y fixed
    // at 0, z 0→0.5.
    const float from[] = {rest.x, rest.y, rest.z}, to[] = {peak.x, peak.y, peak.z};
    for (size_t c = 0; c < 3; ++c)
        envelope->setComponent(c, swinging(from[c], to[c]));
    variable<Core::Vector3Variable>(map, key).setEnvelope(envelope);
}

Ref<SG::Model> model(const std::string& name, float x, const MeshControllerMeshFor& meshFor)
{
    Ref<SG::Model> m(new SG::Model);
    m->setName(name);
    // The row runs along x at y = -4; `lag` later swings the position from this value.
    m->setPosition({x, -4.0f, 0.0f});
    // meshFor may return a null mesh; callers check getMesh() before any step that reads it.
    m->setMesh(meshFor(name));
    return m;
}

Ref<SG::MorphController> morph(const SG::Mesh& mesh)
{
    Ref<SG::MorphController> controller(new SG::MorphController);
    // Copies the vertices, so the "own" target keeps the mesh's shape.
    std::vector<SG::Vertex> round = mesh.getVertices();
    for (SG::Vertex& v : round) {
        // The normal becomes the unit direction from the origin, and the position is pushed out to
        // radius 1.2. A torus vertex at (1.35, 0, 0) becomes normal (1, 0, 0) and position (1.2,
        // 0, 0).
        v.normal = v.position.normalize();
        v.position = v.normal * 1.2f;
    }
    controller->addTarget("own", mesh.getVertices());
    controller->addTarget("round", round);
    // "Amount" runs 0→1 over one swing, from the first target added to the second.
    variable<Core::FloatVariable>(*controller, "Amount").setEnvelope(swinging(0.0f, 1.0f));
    return controller;
}

// A transform controller that swings the rotation from 0 to `turn` and the
// position from the model's own by `move`, then the lag controller with its
// rate.
void lag(SG::Model& m, Ref<SG::LagController> controller, float lagRate, const Math::Vector3& turn,
    const Math::Vector3& move)
{
    Ref<SG::TransformController> transform(new SG::TransformController);
    swing(*transform, "Rotation", {0, 0, 0}, turn);
    // Rest is the model's current position, so model() must already have placed it.
    swing(*transform, "Position", m.getPosition(), m.getPosition() + move);
    m.addController(transform);
    variable<Core::FloatVariable>(*controller, "LagRate").setValue(lagRate);
    // Added after the transform controller, so the model's list holds the transform first and the
    // lag controller second.
    m.addController(controller);
}

// Extrudes faces 0, 64, 128, ... along their normals and bevels faces 32,
// 96, 160, ... (on a small mesh the even faces and the odd ones).
void lift(SG::Model& m)
{
    Ref<SG::ExtrudeController> extrude(new SG::ExtrudeController);
    Ref<SG::BevelController> bevel(new SG::BevelController);
    m.addController(extrude);
    m.addController(bevel);
    const auto& faces = m.getMesh()->getFaces();
    const size_t count = faces.size();
    // For the 32×16 torus (1024 faces) step is 64: extrude faces 0, 64, …, 960 and bevel 32, …,
    // 992. With fewer than 32 faces count/16 is below 2, so step is 2 (even faces extrude, odd
    // faces bevel).
    const size_t step = std::max<size_t>(2, count / 16);
    for (size_t f = 0; f < count; f += step) {
        const SG::Face& face = faces[f];
        // The face plane's a, b, c are its normal, which is the extrude direction; the depth
        // swings 0→0.5.
        extrude->addOperation(static_cast<int32_t>(f), swinging(0.0f, 0.5f),
            {face.plane.a, face.plane.b, face.plane.c});
        // The bevel face lies half a step on and may pass the end: with 5 faces and step 2, f = 4
        // would give face 5, which is skipped.
        if (f + step / 2 < count)
            bevel->addOperation(static_cast<int32_t>(f + step / 2), swinging(0.0f, 0.0f), swinging(1.0f, 1.3f),
                {1, 1, 1});
    }
}

} // namespace

Ref<SG::Group> meshControllerRow(const MeshControllerMeshFor& meshFor)
{
    Ref<SG::Group> row(new SG::Group);
    row->setName("mesh controllers");

    auto morphing = model("morph", -4.5f, meshFor);
    // Without a mesh, morph has no vertices to copy, so the model is added bare.
    if (morphing->getMesh())
        morphing->addController(morph(*morphing->getMesh()));
    row->addChild(morphing);

    auto lazy = model("lazy", -1.5f, meshFor);
    lag(*lazy, Ref<SG::LagController>(new SG::LazyPointsController), 0.3f, {1.5f, 0, 0.5f}, {2, 1, 0});
    row->addChild(lazy);

    auto slime = model("slime", 1.5f, meshFor);
    lag(*slime, Ref<SG::LagController>(new SG::VectorSlimeController), 0.3f, {2.0f, 0.5f, 0}, {0, 0, 0});
    row->addChild(slime);

    auto lifted = model("lift", 4.5f, meshFor);
    if (lifted->getMesh())
        lift(*lifted);
    row->addChild(lifted);
    return row;
}

Ref<SG::Group> meshControllerRow(DemoBuilder& demo)
{
    // demo is captured by reference; meshControllerRow calls the callback only during this call.
    return meshControllerRow([&demo](const std::string& model) {
        const std::string name = model + ".msh";
        // Each model gets its own torus under "<name>.msh", so the four models do not share one
        // mesh.
        demo.addMesh(name, mshFile(torus(1.0f, 0.35f, 32, 16, "tiles")),
            SG::Mesh::Normals | SG::Mesh::TexCoords | SG::Mesh::ClientMemory);
        return SG::MeshLibrary::instance().find(name);
    });
}

} // namespace Example

/*
 * Builds the deformer row from a static table in which each Entry names a model, a factory for its
 * controller, fixed settings and one float variable to animate. deformerRow walks the table in
 * order and places one model per entry, each 3 units further along x. For each model it applies
 * the settings, puts a looping envelope on the animated variable and adds the controller. The
 * DemoBuilder overload supplies the meshes by adding a torus per model to the demo and fetching it
 * back from MeshLibrary.
 */
#include "DeformerRow.h"

#include "MeshFiles.h"
#include "Parameters.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "math/Envelope.h"
#include "scene/Deformers.h"
#include "scene/MeshLibrary.h"
#include "scene/Model.h"

#include <variant>
#include <vector>

namespace Example {

using Core::Ref;

namespace {

using Value = std::variant<int32_t, float, Math::Vector3>;

// The variant's alternative picks the kind of variable that gets set, so the literal's type
// matters.
struct Setting {
    const char* key;
    Value value;
};

// One model of the row: its deformer with fixed settings, and the float
// variable that swings between its rest value and its peak.
struct Entry {
    const char* model;
    Ref<SG::Controller> (*make)();
    std::vector<Setting> settings;
    const char* swung;
    float rest, peak;
};

// One instantiation per controller class gives Entry a plain function pointer.
template <class T>
Ref<SG::Controller> made()
{
    return Ref<SG::Controller>(new T);
}

void set(SG::Controller& controller, const Setting& setting)
{
    // An int selects IntegerVariable, a float FloatVariable and anything else Vector3Variable;
    // {"Axis", 0} sets an integer, whereas {"Axis", 0.0f} would look up a float variable.
    if (const auto* i = std::get_if<int32_t>(&setting.value))
        variable<Core::IntegerVariable>(controller, setting.key).setValue(*i);
    else if (const auto* f = std::get_if<float>(&setting.value))
        variable<Core::FloatVariable>(controller, setting.key).setValue(*f);
    else
        variable<Core::Vector3Variable>(controller, setting.key).setValue(std::get<Math::Vector3>(setting.value));
}

// rest at 0 s, peak half a swing later, rest again, and so on.
void swing(SG::Controller& controller, const char* key, float rest, float peak)
{
    // With kDeformerSwing = 4 the keys sit at 0, 2 and 4 s; bend's Angle, for instance, climbs
    // linearly from 0 to 1.5 by 2 s and is back at 0 by 4 s.
    Ref<Math::Envelope> envelope(new Math::Envelope);
    envelope->addKey(Math::Envelope::makeLinearKey(rest, 0.0f));
    envelope->addKey(Math::Envelope::makeLinearKey(peak, kDeformerSwing / 2.0f));
    envelope->addKey(Math::Envelope::makeLinearKey(rest, kDeformerSwing));
    envelope->setBehaviours(Math::Envelope::Constant, Math::Envelope::Repeat);
    variable<Core::FloatVariable>(controller, key).setEnvelope(envelope);
}

// Settings for a torus of ring radius 1 and tube radius 0.35 about y.
const std::vector<Entry>& entries()
{
    using V = Math::Vector3;
    // A function-local static, built on the first call and shared by every later one.
    static const std::vector<Entry> all = {
        {"bend", made<SG::BendController>, {{"Axis", 0}, {"Radius", 2.0f}}, "Angle", 0.0f, 1.5f},
        {"twist", made<SG::TwistController>, {{"Axis", 0}}, "Angle", 0.0f, 1.2f},
        {"vortex", made<SG::VortexController>, {{"Radius", 1.5f}}, "Angle", 0.0f, 2.0f},
        {"pole1d", made<SG::Pole1DController>, {{"Center", V{1, 0, 0}}, {"Direction", V{0, 1, 0}}, {"Radius", 1.2f}},
            "Factor", 0.0f, 0.8f},
        {"pole2d", made<SG::Pole2DController>,
            {{"Center", V{1, 0, 0}}, {"Direction", V{0, 1, 0}}, {"Radius", 1.2f}, {"FactorB", 0.3f}}, "FactorA",
            0.0f, 0.6f},
        {"taper1d", made<SG::Taper1DController>, {{"Axis", 0}, {"Radius", 1.35f}}, "Factor", 1.0f, 2.5f},
        {"taper2d", made<SG::Taper2DController>, {{"Axis", 0}, {"Radius", 1.35f}, {"FactorB", 0.5f}}, "FactorA",
            1.0f, 2.5f},
        {"sinwave", made<SG::SinWaveController>,
            {{"Amplitude 1", 0.15f}, {"Amplitude 2", 0.1f}, {"Wave", 1.5f}, {"Decay", 0.3f}, {"Flex", 1.0f}},
            "Phase", 0.0f, 1.0f},
        {"wave", made<SG::WaveController>, {{"Axis", 0}, {"Displace", 1}, {"Amplitude", 0.2f}}, "Phase", 0.0f,
            6.2831855f},
        {"sinnormal", made<SG::SinNormalController>, {{"Axis", 6}, {"Wavelength", 0.5f}, {"Range", 3.0f}},
            "Amplitude", 0.0f, 0.2f},
        {"noise", made<SG::PerlinController>, {{"Type", 3}, {"Displace", 7}, {"Scale", V{0.3f, 0.3f, 0.3f}}},
            "Frequency", 1.0f, 4.0f},
        {"melt", made<SG::MeltController>,
            {{"Neg Axis", 1}, {"Vis Value", 2.0f}, {"YBR", 0.5f}, {"Size", V{1.5f, 0.5f, 1.5f}}}, "Bulge", 0.0f,
            0.4f},
    };
    return all;
}

} // namespace

Ref<SG::Group> deformerRow(const DeformerMeshFor& meshFor)
{
    Ref<SG::Group> row(new SG::Group);
    row->setName("deformers");
    // Twelve entries 3 apart starting at -16.5 end at -16.5 + 11 × 3 = 16.5, so the row is centred
    // on x = 0.
    float x = -16.5f;
    for (const Entry& entry : entries()) {
        Ref<SG::Model> model(new SG::Model);
        model->setName(entry.model);
        model->setPosition({x, 0.0f, 0.0f});
        // meshFor is called once per model, with the entry's model name.
        model->setMesh(meshFor(entry.model));
        Ref<SG::Controller> deformer = entry.make();
        for (const Setting& s : entry.settings)
            set(*deformer, s);
        swing(*deformer, entry.swung, entry.rest, entry.peak);
        model->addController(deformer);
        row->addChild(model);
        x += 3.0f;
    }
    return row;
}

Ref<SG::Group> deformerRow(DemoBuilder& demo)
{
    // The lambda holds demo by reference; deformerRow calls it only inside its own loop, so demo
    // outlives every call.
    return deformerRow([&demo](const std::string& model) {
        const std::string name = model + ".msh";
        const uint16_t flags = SG::Mesh::Normals | SG::Mesh::TexCoords | SG::Mesh::ClientMemory;
        demo.addMesh(name, mshFile(torus(1.0f, 0.35f, 32, 16, "tiles")), flags);
        // addMesh has just loaded the mesh into MeshLibrary under this name and set its flags, so
        // find returns that mesh.
        return SG::MeshLibrary::instance().find(name);
    });
}

} // namespace Example

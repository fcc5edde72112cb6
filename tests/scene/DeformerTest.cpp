// The mesh deformers: worked values, clamps, early exits, evaluation order,
// composition with the rest restore, and variables of another kind.
#include "DeformerFixture.h"
#include "core/IntegerVariable.h"
#include "math/Envelope.h"
#include "scene/DeformerFrame.h"
#include "support/Floats.h"

#include <limits>

using namespace DeformerTest;

namespace {

// A quarter turn in radians; the bend and twist cases below turn by exactly this angle.
constexpr float kHalfPi = 1.5707964f;
using TestSupport::kInf;
// The most negative int32, so the Perlin axis selector is clamped from the far end of its range
// and not only from -1.
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

// An empty subclass, so these tests get their own suite name while sharing the fixture's helpers
// such as deform, make, modelOf and meshOf.
class DeformerValuesTest : public DeformerFixture {};

// One vertex through one deformer at time 0 (centre at the origin unless set).
TEST_F(DeformerValuesTest, WorkedValues)
{
    // Radius 1 with a quarter-turn angle: a unit length bent through pi/2 lies on a quarter circle
    // whose arc is 1 long, so its radius is 1 / (pi/2) = 2/pi, the r below.
    const Settings bend = {{"Radius", 1.0f}, {"Angle", kHalfPi}};
    // Each call copies bend and appends Axis and Direction, so bendAxis(2, kHalfPi) is the same
    // bend about axis 2 with its direction turned a quarter.
    const auto bendAxis = [&](int32_t axis, float direction = 0.0f) {
        Settings s = bend;
        s.push_back({"Axis", axis});
        s.push_back({"Direction", direction});
        return s;
    };
    // With this radius a unit span bent by a quarter turn ends at (r, r) in the bend plane; for
    // example, bend x moves (0, 0, 1) to (r, 0, r).
    const float r = 0.63661975f; // 2 / pi
    const Settings twist = {{"Axis", 1}, {"Radius", 1.0f}, {"Angle", kHalfPi}};
    const Settings pole = {{"Radius", 2.0f}, {"Factor", 1.0f}, {"Direction", Vec{0, 1, 0}}};
    const Settings taper = {{"Axis", 1}, {"Radius", 1.0f}, {"Factor", 2.0f}};
    const Settings melt = {{"Neg Axis", 1}, {"Vis Value", 1.0f}, {"Bulge", 1.0f}};
    const Settings sinNormal = {{"Amplitude", 1.0f}, {"Wavelength", 1.0f}};
    // The sine-normal cases share amplitude and wavelength and differ only in the mode read from
    // Axis.
    const auto withMode = [&](int32_t mode) {
        Settings s = sinNormal;
        s.push_back({"Axis", mode});
        return s;
    };
    // Each row names a deformer, its settings, one input vertex and the expected output; normal
    // defaults to kSentinel, and only the sine-normal rows pass a real one, here (1, 0, 0) or (1,
    // 2, 3).
    const struct {
        const char* what;
        std::string deformer;
        Settings settings;
        Vec in;
        Vec out;
        Vec normal = kSentinel;
    } cases[] = {
        {"bend x: length", "BendController", bendAxis(0), {0, 1, 0}, {0, 1, 0}},
        {"bend x: side", "BendController", bendAxis(0), {0, 0, 1}, {r, 0, r}},
        {"bend y", "BendController", bendAxis(1), {0, 1, 0}, {0, r, r}},
        {"bend y: side", "BendController", bendAxis(1), {0, 0, 1}, {0, 0, 1}},
        {"bend z", "BendController", bendAxis(2), {0, 1, 0}, {r, r, 0}},
        {"bend z: half way", "BendController", bendAxis(2), {0, 0.5f, 0}, {0.18646, 0.45016, 0}},
        {"bend z: centre", "BendController", bendAxis(2), {0, 0, 0}, {0, 0, 0}},
        {"bend z: side", "BendController", bendAxis(2), {0, 0, 1}, {0, 0, 1}},
        {"bend x turned", "BendController", bendAxis(0, kHalfPi), {0, 0, 1}, {0, r, r}},
        {"bend z turned", "BendController", bendAxis(2, kHalfPi), {1, 0, 0}, {r, r, 0}},
        {"bend z turned: length stays", "BendController", bendAxis(2, kHalfPi), {0, 1, 0}, {0, 1, 0}},
        {"bend axis -3 acts as 0", "BendController", bendAxis(-3), {0, 0, 1}, {r, 0, r}},
        {"bend axis 7 acts as 2", "BendController", bendAxis(7), {0, 1, 0}, {r, r, 0}},
        {"bend about a centre", "BendController", {{"Axis", 2}, {"Radius", 1.0f}, {"Angle", kHalfPi}, {"Center", Vec{1, 1, 1}}},
            {1, 2, 1}, {1 + r, 1 + r, 1}},
        {"twist", "TwistController", twist, {1, 1, 0}, {0, 1, 1}},
        {"twist: slice through the centre", "TwistController", twist, {1, 0, 0}, {1, 0, 0}},
        {"twist x", "TwistController", {{"Axis", 0}, {"Radius", 1.0f}, {"Angle", kHalfPi}}, {1, 1, 0}, {1, 0, 1}},
        {"twist axis 5 acts as 2", "TwistController", {{"Axis", 5}, {"Radius", 1.0f}, {"Angle", kHalfPi}}, {1, 0, 1}, {0, 1, 1}},
        {"twist axis -1 acts as 2", "TwistController", {{"Axis", -1}, {"Radius", 1.0f}, {"Angle", kHalfPi}}, {1, 0, 1}, {0, 1, 1}},
        {"vortex", "VortexController", {{"Radius", 2.0f}, {"Angle", kHalfPi}}, {1, 0, 0}, {0.70711, 0, 0.70711}},
        {"vortex: outside", "VortexController", {{"Radius", 2.0f}, {"Angle", kHalfPi}}, {3, 0, 0}, {3, 0, 0}},
        {"vortex: pole", "VortexController", {{"Radius", 2.0f}, {"Angle", kHalfPi}}, {0, 2, 0}, {0, 2, 0}},
        {"pole: centre", "Pole1DController", pole, {0, 0, 0}, {0, 1, 0}},
        {"pole", "Pole1DController", pole, {1, 0, 0}, {1, 0.70711, 0}},
        {"pole: surface", "Pole1DController", pole, {2, 0, 0}, {2, 0, 0}},
        {"pole: long direction", "Pole1DController", {{"Radius", 2.0f}, {"Factor", 1.0f}, {"Direction", Vec{0, 2, 0}}},
            {1, 0, 0}, {1, 1.41421, 0}},
        {"pole: radius squared", "Pole1DController", {{"Radius", 0.5f}, {"Factor", 1.0f}, {"Direction", Vec{0, 1, 0}}},
            {0.3f, 0, 0}, {0.3f, 0, 0}},
        {"pole: second shell", "Pole1DController", {{"Radius", 4.0f}, {"Factor", 1.0f}, {"Direction", Vec{0, 1, 0}}},
            {13, 0, 0}, {13, 0.38268, 0}},
        {"pole: between the shells", "Pole1DController", {{"Radius", 4.0f}, {"Factor", 1.0f}, {"Direction", Vec{0, 1, 0}}},
            {10, 0, 0}, {10, 0, 0}},
        {"pole 2D", "Pole2DController",
            {{"Radius", 2.0f}, {"FactorA", 1.0f}, {"FactorB", 1.0f}, {"Direction", Vec{0, 2, 0}}}, {1, 0, 0},
            {1.70711, 0.70711, 0}},
        {"taper", "Taper1DController", taper, {1, 1, 0}, {2, 1, 0}},
        {"taper: half way", "Taper1DController", taper, {1, 0.5f, 1}, {1.5f, 0.5f, 1.5f}},
        {"taper: negative side", "Taper1DController", taper, {1, -1, 0}, {1.01f, -1, 0}},
        {"taper axis 3 acts as 2", "Taper1DController", {{"Axis", 3}, {"Radius", 1.0f}, {"Factor", 2.0f}}, {1, 1, 1}, {2, 2, 1}},
        {"taper axis -1 acts as 2", "Taper1DController", {{"Axis", -1}, {"Radius", 1.0f}, {"Factor", 2.0f}}, {1, 1, 1}, {2, 2, 1}},
        {"taper 2D", "Taper2DController", {{"Axis", 1}, {"Radius", 1.0f}, {"FactorA", 2.0f}, {"FactorB", 3.0f}}, {1, 1, 1},
            {2, 1, 3}},
        {"taper 2D: one factor 0", "Taper2DController", {{"Axis", 1}, {"Radius", 1.0f}, {"FactorB", 2.0f}}, {1, 1, 1},
            {0, 1, 2}},
        {"sine wave", "SinWaveController", {{"Flex", 1.0f}}, {0.25f, 0, 0}, {0.25f, 1, 0}},
        {"sine wave: centre, amplitudes apart", "SinWaveController", {{"Flex", 1.0f}, {"Amplitude 2", 3.0f}}, {0, 0, 0},
            {0, 0, 0}},
        {"sine wave: centre, phase and time", "SinWaveController", {{"Flex", 2.0f}, {"Phase", 0.125f}}, {0, 0, 0},
            {0, 2 * std::sin(0.25f * 3.1415927f), 0}},
        {"wave", "WaveController", {{"Displace", 1}}, {0, 0.25f, 0}, {0, 1.25f, 0}},
        {"wave: far along x", "WaveController", {{"Displace", 1}}, {5, 0.25f, 0}, {5, 1.25f, 0}},
        {"wave: away from the centre", "WaveController", {}, {0.9682458f, 0.25f, 0}, {1.9364917f, 0.5f, 0}},
        {"wave: wavelength 0", "WaveController", {{"Displace", 2}, {"Wavelength", 0.0f}, {"Phase", kHalfPi}}, {3, 7, 1},
            {3, 7, 2}},
        {"sine normal", "SinNormalController", withMode(6), {0.5f, 0, 0}, {1.2071068f, 0, 0}, {1, 0, 0}},
        {"sine normal mode 1", "SinNormalController", withMode(1), {0.5f, 0, 0}, {0.5f, 1.41421, 0}, {1, 2, 3}},
        {"sine normal mode 2", "SinNormalController", withMode(2), {0.5f, 0, 0}, {0.5f, 0, 2.12132}, {1, 2, 3}},
        {"sine normal mode 3", "SinNormalController", withMode(3), {0.5f, 0, 0}, {1.20711, 1.41421, 0}, {1, 2, 3}},
        {"sine normal mode 4", "SinNormalController", withMode(4), {0.5f, 0, 0}, {1.20711, 0, 2.12132}, {1, 2, 3}},
        {"sine normal mode 5", "SinNormalController", withMode(5), {0.5f, 0, 0}, {0.5f, 1.41421, 2.12132}, {1, 2, 3}},
        {"sine normal mode 6", "SinNormalController", withMode(6), {0.5f, 0, 0}, {1.20711, 1.41421, 2.12132}, {1, 2, 3}},
        {"melt", "MeltController", melt, {0, 0.5f, 0.5f}, {0, -0.9142136f, 0.5f}},
        {"melt: above the box", "MeltController", melt, {0, 2, 0}, {0, 0.5857865f, 0}},
        {"melt: below the floor", "MeltController", melt, {0, -1.5f, 0}, {0, -1.5f, 0}},
        {"melt along z", "MeltController", {{"Axis", 0}, {"Neg Axis", 1}, {"Vis Value", 1.0f}, {"Bulge", 1.0f}},
            {0.5f, 0, 0.5f}, {0.5f, 0, -0.9142136f}},
        {"melt along x", "MeltController", {{"Axis", 2}, {"Neg Axis", 1}, {"Vis Value", 1.0f}, {"Bulge", 1.0f}},
            {0.5f, 0.5f, 0}, {-0.9142136f, 0.5f, 0}},
        {"melt defaults: origin", "MeltController", {}, {0, 0, 0}, {1, 1, 1}},
        {"melt defaults: above the top", "MeltController", {}, {0, 3, 0}, {0, 1, 0}},
        {"melt at the centre", "MeltController", {{"Bulge", 1.0f}, {"YBR", 1.0f}, {"Center", Vec{2, 2, 2}}}, {2, 2, 2},
            {3.57735, 3, 3.57735}},
    };
    // Each case deforms a one-vertex mesh at time 0, so the expected value never depends on time.
    for (const auto& c : cases) {
        // Only the first and only vertex of the result is checked.
        const Vec out = deform(c.deformer, c.settings, {c.in}, 0.0f, c.normal)[0];
        // 2e-5 leaves room for expectations written to five decimals, such as 0.70711, and for
        // float rounding in the trigonometry.
        EXPECT_LT(distance(out, c.out), 2e-5f) << c.what << ": " << str(out) << ", expected " << str(c.out);
    }
}

// Out-of-range selectors give the same mesh as the value they clamp to.
TEST_F(DeformerValuesTest, SelectorsClamp)
{
    // Four scattered points, including negative coordinates, so that any difference between two
    // selector values would show on at least one of them.
    const std::vector<Vec> cloud = {{0.3f, 0.2f, -0.4f}, {-0.5f, 0.6f, 0.1f}, {0.2f, -0.7f, 0.5f}, {0.8f, 0.1f, 0.3f}};
    // Each row sets key to an out-of-range value and to the in-range value it should act as;
    // common holds the settings that make the deformer move the mesh at all. VortexController's 3
    // is expected to act as 4, not as a neighbour.
    const struct {
        std::string deformer;
        Settings common;
        std::string key;
        int32_t outside;
        int32_t inside;
    } cases[] = {
        {"BendController", {{"Angle", 1.0f}}, "Axis", -3, 0},
        {"BendController", {{"Angle", 1.0f}}, "Axis", 7, 2},
        {"VortexController", {{"Radius", 2.0f}, {"Angle", 2.0f}}, "Axis", -1, 0},
        {"VortexController", {{"Radius", 2.0f}, {"Angle", 2.0f}}, "Axis", 9, 4},
        {"VortexController", {{"Radius", 2.0f}, {"Angle", 2.0f}}, "Axis", 3, 4},
        {"SinWaveController", {{"Flex", 1.0f}, {"Amplitude 2", 0.5f}}, "Axis", 5, 2},
        {"SinWaveController", {{"Flex", 1.0f}, {"Amplitude 2", 0.5f}}, "Axis", -1, 0},
        {"WaveController", {{"Range", 3.0f}}, "Axis", 1 << 30, 2},
        {"WaveController", {}, "Displace", -2, 0},
        {"WaveController", {}, "Displace", 7, 6},
        {"PerlinController", {{"Displace", 7}, {"Frequency", 8.0f}}, "Type", 7, 3},
        {"PerlinController", {{"Displace", 7}}, "Type", -1, 0},
        {"PerlinController", {{"Type", 1}}, "Axis", kMinInt, 0},
        {"PerlinController", {{"Type", 1}}, "Axis", 3, 2},
        {"MeltController", {{"Bulge", 0.5f}, {"Vis Value", 2.0f}}, "Axis", -1, 0},
        {"MeltController", {{"Bulge", 0.5f}, {"Vis Value", 2.0f}}, "Axis", 3, 2},
        {"SinNormalController", {{"Amplitude", 1.0f}, {"Wavelength", 1.0f}}, "Axis", 9, 7},
    };
    // The same cloud is deformed twice, once with the outside value and once with the inside one.
    for (const auto& c : cases) {
        Settings outside = c.common, inside = c.common;
        outside.push_back({c.key, c.outside});
        inside.push_back({c.key, c.inside});
        // Both runs get the same unit normal (0.36 + 0.64 = 1), which the sine-normal deformer
        // needs to move anything.
        const auto a = deform(c.deformer, outside, cloud, 0.0f, {0.6f, 0.0f, 0.8f});
        const auto b = deform(c.deformer, inside, cloud, 0.0f, {0.6f, 0.0f, 0.8f});
        // The distance must be exactly 0: clamping has to yield bit-identical output, not merely
        // close output.
        for (size_t i = 0; i < cloud.size(); ++i)
            EXPECT_EQ(distance(a[i], b[i]), 0.0f) << c.deformer << " " << c.key << " " << c.outside << " as " << c.inside;
    }
}

// Early exits leave positions and the sentinel normals alone; the rest moves
// or only rebuilds, as each case says.
TEST_F(DeformerValuesTest, EarlyExitsAndRebuilds)
{
    // Untouched means positions and normals are both unchanged; RebuiltOnly means positions stay
    // but at least one normal changes; Deformed means positions move, and the normals are then
    // expected to change as well.
    enum Outcome { Untouched, RebuiltOnly, Deformed };
    // The origin is included so a deformer centred there sees a vertex at zero distance, and
    // (0.25, 1.5, 0.5) lies outside the unit range on y.
    const std::vector<Vec> cloud = {{0.3f, 0.2f, -0.4f}, {-0.5f, 0.6f, 0.1f}, {0, 0, 0}, {0.25f, 1.5f, 0.5f}};
    const Settings sinNormal = {{"Amplitude", 1.0f}, {"Wavelength", 1.0f}};
    // Takes the settings by value, so each call returns a fresh copy with one extra entry.
    const auto plus = [](Settings s, const Setting& extra) {
        s.push_back(extra);
        return s;
    };
    // The bend rows pin the angle threshold: magnitude 0.0001 still exits early on either sign,
    // while 0.00011 deforms. Taper2D with Axis 3 or -1 keeps the positions but rebuilds the
    // normals, unlike Taper1D's axes, which clamp.
    const struct {
        std::string deformer;
        Settings settings;
        Outcome outcome;
    } cases[] = {
        {"BendController", {}, Untouched},
        {"BendController", {{"Angle", 0.0001f}}, Untouched},
        {"BendController", {{"Angle", -0.0001f}}, Untouched},
        {"BendController", {{"Angle", 0.00011f}}, Deformed},
        {"BendController", {{"Angle", 1.0f}, {"Radius", 0.0f}}, Untouched},
        {"TwistController", {}, Untouched},
        {"TwistController", {{"Angle", 1.0f}, {"Radius", 0.0f}}, Untouched},
        {"TwistController", {{"Angle", 1.0f}}, Deformed},
        {"VortexController", {{"Angle", 1.0f}}, RebuiltOnly},
        {"Pole1DController", {}, Untouched},
        {"Pole1DController", {{"Factor", 1.0f}, {"Direction", Vec{0, 1, 0}}}, Untouched},
        {"Pole1DController", {{"Radius", 2.0f}, {"Direction", Vec{0, 1, 0}}}, Untouched},
        {"Pole1DController", {{"Radius", 2.0f}, {"Factor", 1.0f}, {"Direction", Vec{0, 1, 0}}}, Deformed},
        {"Pole2DController", {}, Untouched},
        {"Pole2DController", {{"Radius", 2.0f}, {"FactorA", 1.0f}}, Untouched},
        {"Pole2DController", {{"Radius", 2.0f}, {"FactorB", 1.0f}}, Untouched},
        {"Pole2DController", {{"Radius", 2.0f}, {"FactorA", 1.0f}, {"FactorB", 1.0f}}, Deformed},
        {"Taper1DController", {}, Untouched},
        {"Taper1DController", {{"Factor", 2.0f}}, Untouched},
        {"Taper1DController", {{"Factor", 2.0f}, {"Radius", 1.0f}}, Deformed},
        {"Taper2DController", {}, Untouched},
        {"Taper2DController", {{"FactorA", 2.0f}}, Untouched},
        {"Taper2DController", {{"FactorA", 2.0f}, {"Radius", 1.0f}}, Deformed},
        {"Taper2DController", {{"FactorA", 2.0f}, {"Radius", 1.0f}, {"Axis", 3}}, RebuiltOnly},
        {"Taper2DController", {{"FactorA", 2.0f}, {"Radius", 1.0f}, {"Axis", -1}}, RebuiltOnly},
        {"SinWaveController", {}, RebuiltOnly},
        {"WaveController", {}, Deformed},
        {"SinNormalController", {}, Untouched},
        {"SinNormalController", plus(sinNormal, {"Axis", 0}), Untouched},
        {"SinNormalController", plus(sinNormal, {"Axis", -3}), Untouched},
        {"SinNormalController", plus(sinNormal, {"Axis", 7}), RebuiltOnly},
        {"SinNormalController", plus(sinNormal, {"Axis", 9}), RebuiltOnly},
        {"SinNormalController", {{"Amplitude", 1.0f}}, Untouched},
        {"SinNormalController", {{"Amplitude", 1.0f}, {"Wavelength", kInf}}, Untouched},
        {"SinNormalController", {{"Wavelength", 1.0f}}, Untouched},
        {"SinNormalController", sinNormal, Deformed},
        {"PerlinController", {{"Displace", 0}}, RebuiltOnly},
        {"PerlinController", {{"Displace", 64}}, RebuiltOnly},
        {"PerlinController", {{"Type", 3}, {"Frequency", 0.5f}, {"Displace", 7}}, RebuiltOnly},
        {"PerlinController", {}, Deformed},
        {"MeltController", {{"Bulge", 0.5f}}, Deformed},
    };
    // Each case builds a model whose mesh has every normal set to (0, 1, 0) and runs one update at
    // time 0.5.
    for (const auto& c : cases) {
        // The case index is the element's offset within cases, so a failure names its row.
        const std::string what = c.deformer + " case " + std::to_string(&c - cases);
        auto model = modelOf(meshOf(cloud, {0, 1, 0}), {make(c.deformer, c.settings)});
        // Holds a reference to the mesh's vertices, so the reads after updateAll see the values
        // the update wrote.
        const auto& vertices = model->getMesh()->getVertices();
        model->updateAll(0.5f);
        bool moved = false, rebuilt = false;
        for (size_t i = 0; i < cloud.size(); ++i) {
            // Any position that differs at all counts as moved; no tolerance.
            moved |= distance(vertices[i].position, cloud[i]) != 0.0f;
            // A rebuilt normal is detected by its y leaving 1, which assumes a rebuild never gives
            // back exactly (0, 1, 0) for every vertex of this cloud.
            rebuilt |= vertices[i].normal.y != 1.0f;
        }
        EXPECT_EQ(moved, c.outcome == Deformed) << what;
        EXPECT_EQ(rebuilt, c.outcome != Untouched) << what;
    }
}

// A variable that logs its key each time it is evaluated.
template <class V>
class Logged : public V {
public:
    // Keeps a reference, not a copy: the log vector must outlive every Logged variable created
    // with it.
    explicit Logged(std::vector<std::string>& log) : log(log) {}
    // The name is logged before the base evaluation, so the log records the order of calls even if
    // evaluation itself has effects.
    void evaluate(float time, Core::Value* out) override
    {
        // this-> is needed because getName comes from the dependent base V.
        log.push_back(this->getName());
        V::evaluate(time, out);
    }

private:
    std::vector<std::string>& log;
};

// Replaces every variable of the controller with a logged one of the same
// kind and value; adds a logged integer under `extra` when not empty.
void logEvaluations(SG::Controller& controller, std::vector<std::string>& log, const std::string& extra = "")
{
    // The replacements are gathered first and added only after the loop, so the variables being
    // walked are not changed during the walk.
    std::vector<Core::Ref<Core::Variable>> loggers;
    for (const auto& [key, variable] : controller.getVariables()) {
        Core::Ref<Core::Variable> logger;
        // The kinds are tried in the order integer, float, vector; a variable that is none of
        // these leaves logger empty.
        if (auto* i = dynamic_cast<Core::IntegerVariable*>(variable.get())) {
            auto l = new Logged<Core::IntegerVariable>(log);
            l->setValue(i->getValue());
            logger = Core::Ref<Core::Variable>(l);
        } else if (auto* f = dynamic_cast<Core::FloatVariable*>(variable.get())) {
            auto l = new Logged<Core::FloatVariable>(log);
            l->setValue(f->getValue());
            logger = Core::Ref<Core::Variable>(l);
        } else if (auto* v = dynamic_cast<Core::Vector3Variable*>(variable.get())) {
            auto l = new Logged<Core::Vector3Variable>(log);
            l->setValue(v->getValue());
            logger = Core::Ref<Core::Variable>(l);
        }
        // ASSERT_TRUE in a void function returns at once on failure, so no replacement is added
        // for this controller.
        ASSERT_TRUE(logger) << key;
        // The replacement takes the key it replaces, which is also what Logged writes into the
        // log.
        logger->setName(key);
        loggers.push_back(logger);
    }
    // The extra logger is an integer with its default value, used for a key the controller would
    // otherwise not hold, so its evaluation can be logged too.
    if (!extra.empty()) {
        Core::Ref<Core::Variable> logger(new Logged<Core::IntegerVariable>(log));
        logger->setName(extra);
        loggers.push_back(logger);
    }
    for (const auto& l : loggers)
        controller.add(l);
}

// Each key is evaluated once per frame, before any vertex, in the deformer's
// order; a stop of the sine-normal deformer skips the keys after it, so
// that followers of the music are not advanced.
TEST_F(DeformerValuesTest, EvaluationOrderAndStops)
{
    // Three vertices, so a key evaluated once per vertex instead of once per frame would show up
    // as a repeat in the log.
    const std::vector<Vec> cloud = {{0.3f, 0.2f, -0.4f}, {-0.5f, 0.6f, 0.1f}, {0.25f, 1.5f, 0.5f}};
    using Keys = std::vector<std::string>;
    // Each row gives the exact sequence of keys expected in one frame; a key that is evaluated
    // twice, skipped or out of order fails the comparison.
    const struct {
        std::string deformer;
        Settings settings;
        Keys order;
    } cases[] = {
        {"BendController", {{"Angle", 1.0f}}, {"Axis", "Ease", "Direction", "Radius", "Angle", "Center"}},
        {"BendController", {}, {"Axis", "Ease", "Direction", "Radius", "Angle", "Center"}},
        {"TwistController", {}, {"Axis", "Radius", "Angle", "Center"}},
        {"VortexController", {}, {"Center", "Axis", "Angle", "Radius"}},
        {"Pole1DController", {}, {"Radius", "Factor", "Center", "Direction"}},
        {"Pole2DController", {}, {"Radius", "FactorA", "FactorB", "Center", "Direction"}},
        {"Taper1DController", {}, {"Axis", "Radius", "Factor", "Center"}},
        {"Taper2DController", {}, {"Axis", "Radius", "FactorA", "FactorB", "Center"}},
        {"SinWaveController", {},
            {"Axis", "Amplitude 1", "Amplitude 2", "Wave", "Phase", "Decay", "Flex", "Center"}},
        {"WaveController", {}, {"Center", "Axis", "Displace", "Amplitude", "Wavelength", "Range", "Phase"}},
        {"SinNormalController", {{"Axis", 0}}, {"Axis"}},
        {"SinNormalController", {}, {"Axis", "Center", "Wavelength"}},
        {"SinNormalController", {{"Wavelength", 1.0f}}, {"Axis", "Center", "Wavelength", "Amplitude"}},
        {"SinNormalController", {{"Wavelength", 1.0f}, {"Amplitude", 1.0f}},
            {"Axis", "Center", "Wavelength", "Amplitude", "Phase", "Range"}},
        {"PerlinController", {}, {"Axis", "Displace", "Type", "Frequency", "Offset", "Scale"}},
        {"MeltController", {}, {"Axis", "Neg Axis", "Vis Value", "YBR", "ZBR", "Bulge", "Center", "Size"}},
    };
    for (const auto& c : cases) {
        auto controller = make(c.deformer, c.settings);
        Keys log;
        // The bend orders list Ease, so a logged integer is added under that key for the bend
        // alone; no other deformer gets an extra key.
        logEvaluations(*controller, log, c.deformer == "BendController" ? "Ease" : "");
        auto model = modelOf(meshOf(cloud), {controller});
        // One update at time 0 produces one frame's worth of evaluations.
        model->updateAll(0.0f);
        EXPECT_EQ(log, c.order) << c.deformer;
    }
}

// Deformers apply in list order to the output of the one before, and every frame starts again from
// the rest shape.
TEST_F(DeformerValuesTest, ComposeInListOrderFromTheRestShapeEveryFrame)
{
    const std::vector<Vec> cloud = {{0.3f, 0.2f, -0.4f}, {-0.5f, 0.6f, 0.1f}, {0.25f, 1.5f, 0.5f}, {1, -1, 2}};
    const auto twist = [](float angle) { return make("TwistController", {{"Angle", angle}, {"Radius", 2.0f}}); };
    const auto taper = [] { return make("Taper1DController", {{"Radius", 1.0f}, {"Factor", 3.0f}}); };

    // Two twists add their angles.
    const auto twice = positionsAt(*modelOf(meshOf(cloud), {twist(0.4f), twist(0.7f)}), 0.0f);
    // 1.1 = 0.4 + 0.7, the sum of the two twists' angles above.
    const auto once = positionsAt(*modelOf(meshOf(cloud), {twist(1.1f)}), 0.0f);
    for (size_t i = 0; i < cloud.size(); ++i)
        EXPECT_LT(distance(twice[i], once[i]), 1e-6f) << i;

    // The taper sees the twist's output: the same as tapering a mesh whose
    // rest shape is the twisted one.
    const auto both = positionsAt(*modelOf(meshOf(cloud), {twist(0.9f), taper()}), 0.0f);
    const auto twisted = positionsAt(*modelOf(meshOf(cloud), {twist(0.9f)}), 0.0f);
    // Tapering a mesh whose rest positions are the twisted output; this must equal applying twist
    // then taper in one model.
    const auto tapered = positionsAt(*modelOf(meshOf(twisted), {taper()}), 0.0f);
    EXPECT_TRUE(same(both, tapered));

    // The rest restore makes each frame depend on its time alone.
    auto animated = make("TwistController", {{"Radius", 2.0f}});
    // Keys (0, 0) and (3, 3) with linear interpolation make the angle equal to the time between
    // them, so Angle is 1 at time 1 and 2 at time 2.
    Core::Ref<Math::Envelope> keys(new Math::Envelope);
    keys->addKey(Math::Envelope::makeLinearKey(0.0f, 0.0f));
    keys->addKey(Math::Envelope::makeLinearKey(3.0f, 3.0f));
    // The Angle variable is fetched by key and cast to its float kind to attach the envelope.
    Core::dynamicCast<Core::FloatVariable>(animated->find("Angle"))->setEnvelope(keys);
    auto model = modelOf(meshOf(cloud), {animated, taper()});
    const auto first = positionsAt(*model, 1.0f);
    const auto second = positionsAt(*model, 2.0f);
    // Different angles at times 1 and 2 must give different shapes, otherwise the checks below
    // would prove nothing.
    EXPECT_FALSE(same(first, second));
    // Evaluating time 1 again after time 2 returns the first result; without the restore to rest,
    // the second twist would build on the first.
    EXPECT_TRUE(same(positionsAt(*model, 1.0f), first));

    // An envelope through 1 at time 1 gives what the constant 1 gives.
    const auto constant = positionsAt(*modelOf(meshOf(cloud), {twist(1.0f), taper()}), 1.0f);
    // The envelope's value at time 1 is 1, so the animated twist must match a constant twist of
    // angle 1 under the same taper.
    EXPECT_TRUE(same(first, constant));
}

// A variable streamed under a declared key as another kind counts as
// missing: the key's default stands, not the value read before it.
TEST_F(DeformerValuesTest, VariableOfAnotherKindLeavesTheDefault)
{
    const std::vector<Vec> cloud = {{0, 1, 0}, {0.3f, 0.5f, 0.2f}, {-0.2f, 2.0f, 0.1f}};
    // Direction is given as a float here, with Axis 2 and a quarter-turn angle.
    const Settings bend = {{"Axis", 2}, {"Angle", kHalfPi}, {"Direction", 0.5f}};
    auto odd = make("BendController", bend);
    // Radius is declared as a float, so this integer 5 should be ignored and the default radius
    // used instead.
    Core::Ref<Core::IntegerVariable> radius(new Core::IntegerVariable);
    radius->setName("Radius");
    radius->setValue(5);
    odd->add(radius);
    const auto got = positionsAt(*modelOf(meshOf(cloud), {odd}), 0.0f);
    // The reference run sets no Radius at all, so equality shows the integer was treated as
    // missing.
    EXPECT_TRUE(same(got, deform("BendController", bend, cloud))) << "Radius 1";

    // A stored "Ease" of any kind changes nothing.
    auto eased = make("BendController", bend);
    // An integer 3 under Ease; the result must match the run above, which had no Ease.
    Core::Ref<Core::IntegerVariable> ease(new Core::IntegerVariable);
    ease->setName("Ease");
    ease->setValue(3);
    eased->add(ease);
    EXPECT_TRUE(same(positionsAt(*modelOf(meshOf(cloud), {eased}), 0.0f), got));

    // The same for a vector where a float belongs, and a float where an
    // integer belongs (the axis stays 1).
    auto twist = make("TwistController", {{"Angle", 1.0f}});
    // An immediately invoked lambda builds, names and fills the variable, then hands the raw
    // pointer to a Ref.
    twist->add(Core::Ref<Core::Variable>([] {
        auto* v = new Core::Vector3Variable;
        v->setName("Radius");
        v->setValue(Vec{4, 4, 4});
        return v;
    }()));
    // Axis given as a float 0.0 must not act as axis 0; the twist keeps its default axis.
    twist->add(Core::Ref<Core::Variable>([] {
        auto* v = new Core::FloatVariable;
        v->setName("Axis");
        v->setValue(0.0f);
        return v;
    }()));
    // The reference twist has only its angle set, so both wrong-kind entries must have been
    // ignored.
    EXPECT_TRUE(same(positionsAt(*modelOf(meshOf(cloud), {twist}), 0.0f),
        deform("TwistController", {{"Angle", 1.0f}}, cloud)));
}

// On the axis, so close to the centre that squaring rounds, the quotient of
// the amplitude blend leaves [-1, 1]: the vertex still takes the amplitude
// of the axis, on either side. (Taper radius 0 and the vortex's centre at
// radius 0 are in the early-exit table.)
TEST_F(DeformerValuesTest, SineWaveBlendOnTheAxisNearTheCentre)
{
    // With Flex 1, Amplitude 1 on the axis and Phase 0.25, a vertex on the axis ends at y = 1,
    // since phase p gives sin(2 pi p), as in the "centre, phase and time" case above.
    const Settings blend = {{"Flex", 1.0f}, {"Amplitude 1", 1.0f}, {"Amplitude 2", 0.0f}, {"Phase", 0.25f}};
    // y squared is about 2.0e-45, at the bottom of float's subnormal range, which rounds to
    // 1.4e-45; both signs are tried.
    for (float y : {4.5e-23f, -4.5e-23f}) {
        const Vec out = deform("SinWaveController", blend, {{0, y, 0}})[0];
        // A quotient outside [-1, 1] fed to an inverse trigonometric function would give NaN; the
        // output must stay finite.
        EXPECT_TRUE(finite(out)) << y;
        EXPECT_NEAR(out.y, 1.0f, 1e-6f) << y;
    }
}

} // namespace

// Values from an archive that are zero, negative, huge, not finite or at the
// integer extremes, and meshes without vertices or faces: no deformer
// crashes or hangs, and finite values give finite meshes.
#include "DeformerFixture.h"
#include "support/Floats.h"
#include "support/Timing.h"

#include <limits>
#include <map>

using namespace DeformerTest;

namespace {

using TestSupport::kNaN;
using TestSupport::kInf;
constexpr float kHuge = std::numeric_limits<float>::max();

class DeformerBadInputTest : public DeformerFixture {};

// Settings under which each deformer runs its whole formula.
Settings active(const std::string& deformer)
{
    static const std::map<std::string, Settings> settings = {
        {"BendController", {{"Angle", 1.0f}}},
        {"TwistController", {{"Angle", 1.0f}}},
        {"VortexController", {{"Radius", 2.0f}, {"Angle", 1.0f}}},
        {"Pole1DController", {{"Radius", 2.0f}, {"Factor", 1.0f}, {"Direction", Vec{0, 1, 0}}}},
        {"Pole2DController", {{"Radius", 2.0f}, {"FactorA", 1.0f}, {"FactorB", 1.0f}, {"Direction", Vec{0, 1, 0}}}},
        {"Taper1DController", {{"Radius", 1.0f}, {"Factor", 2.0f}}},
        {"Taper2DController", {{"Radius", 1.0f}, {"FactorA", 2.0f}, {"FactorB", 3.0f}}},
        {"SinWaveController", {{"Flex", 1.0f}, {"Amplitude 2", 0.5f}, {"Decay", 0.3f}}},
        {"WaveController", {{"Range", 3.0f}}},
        {"SinNormalController", {{"Amplitude", 1.0f}, {"Wavelength", 1.0f}, {"Range", 3.0f}}},
        {"PerlinController", {{"Type", 3}, {"Displace", 63}}},
        {"MeltController", {{"Bulge", 0.5f}, {"YBR", 0.5f}, {"ZBR", 0.2f}, {"Neg Axis", 1}, {"Vis Value", 2.0f}}},
    };
    return settings.at(deformer);
}

// A 5 x 5 grid over [-1, 1]^2 at z = 0 (the origin and points on both axes
// among its vertices) as triangles, and a point above it.
Core::Ref<SG::Mesh> grid()
{
    std::vector<Vec> points;
    std::vector<std::array<uint32_t, 3>> triangles;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            points.push_back({0.5f * static_cast<float>(i - 2), 0.5f * static_cast<float>(j - 2), 0});
            if (i > 0 && j > 0) {
                const auto at = [](int x, int y) { return static_cast<uint32_t>(5 * y + x); };
                triangles.push_back({at(i - 1, j - 1), at(i, j - 1), at(i, j)});
                triangles.push_back({at(i - 1, j - 1), at(i, j), at(i - 1, j)});
            }
        }
    points.push_back({0, 0, 1});
    return meshOf(points, {0, 0, 1}, triangles);
}

// Each value of the kind of the key's variable that data can hold.
std::vector<Value> oddValues(const Core::Variable& variable)
{
    if (dynamic_cast<const Core::IntegerVariable*>(&variable))
        return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -1, 0, 64};
    if (dynamic_cast<const Core::FloatVariable*>(&variable))
        return {0.0f, -1.0f, kNaN, kInf, -kInf, kHuge, -kHuge, 1e-30f};
    return {Vec{0, 0, 0}, Vec{-1, -1, -1}, Vec{kNaN, 0, 1}, Vec{kInf, -kInf, 0}, Vec{kHuge, kHuge, -kHuge}};
}

bool isFinite(const Value& v)
{
    if (const auto* f = std::get_if<float>(&v))
        return std::isfinite(*f) && std::fabs(*f) <= 1.0f;
    if (const auto* p = std::get_if<Vec>(&v))
        return finite(*p) && p->length() <= 2.0f;
    return true;
}

// Every key of every deformer at each odd value, over the active settings:
// nothing crashes, and small finite values give finite positions.
TEST_F(DeformerBadInputTest, OddValuesOfEveryKey)
{
    for (const std::string& deformer : deformerClasses()) {
        const auto keys = make(deformer)->getVariables();
        for (const auto& [key, variable] : keys) {
            for (const Value& value : oddValues(*variable)) {
                Settings settings = active(deformer);
                settings.push_back({key, value});
                auto model = modelOf(grid(), {make(deformer, settings)});
                for (float t : {0.0f, 1.0f}) {
                    model->updateAll(t);
                    if (!isFinite(value))
                        continue;
                    for (const SG::Vertex& v : model->getMesh()->getVertices())
                        EXPECT_TRUE(finite(v.position)) << deformer << " " << key << " at " << t;
                }
            }
        }
    }
}

TEST_F(DeformerBadInputTest, MeshesWithoutVerticesOrFaces)
{
    for (const std::string& deformer : deformerClasses()) {
        auto empty = modelOf(meshOf({}), {make(deformer, active(deformer))});
        empty->updateAll(0.0f);
        EXPECT_EQ(empty->getMesh()->getVertexCount(), 0u);
        const std::vector<Vec> loose = {{0.5f, 0.25f, 0}, {0, 0, 0}, {-1, 2, 0.5f}};
        const auto out = deform(deformer, active(deformer), loose);
        for (const Vec& p : out)
            EXPECT_TRUE(finite(p)) << deformer;
    }
}

// The noise at coordinates far outside the lattice's range, or NaN, and
// turbulence from the largest finite frequency, end in time; a frequency
// that is not finite gives no turbulence at all.
TEST_F(DeformerBadInputTest, NoiseAtExtremeCoordinatesAndFrequencies)
{
    const std::vector<Vec> far = {{kNaN, 0, 0}, {1e30f, -1e30f, 0.5f}, {-1e30f, 3, kNaN}, {0.5f, 1e30f, 1e30f}};
    const double seconds = TestSupport::cpuSecondsOf([&] {
        for (int32_t type = 0; type <= 3; ++type)
            for (int32_t axis = 0; axis <= 2; ++axis)
                for (float frequency : {kHuge, 1e30f, 2.0f}) {
                    (void)deform("PerlinController",
                        {{"Type", type}, {"Axis", axis}, {"Displace", 63}, {"Frequency", frequency}}, far);
                    (void)deform("PerlinController",
                        {{"Type", type}, {"Axis", axis}, {"Frequency", frequency}, {"Offset", Vec{1e30f, kNaN, -1e30f}}},
                        {{0.5f, 0.5f, 0.5f}});
                }
    });
    EXPECT_LT(seconds, 5.0);

    const std::vector<Vec> near = {{0.3f, 0.7f, -0.2f}, {1.5f, -0.25f, 2}};
    for (float frequency : {kNaN, kInf, -kInf}) {
        const auto out = deform("PerlinController", {{"Type", 3}, {"Displace", 7}, {"Frequency", frequency}}, near);
        EXPECT_TRUE(same(out, near)) << frequency;
    }
}

} // namespace

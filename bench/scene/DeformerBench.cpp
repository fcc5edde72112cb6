// The mesh deformers' frame on flag-16 sphere grids, against a plain loop
// that moves the same vertices by a 4 x 4 matrix and runs the same rebuild
// (face planes, vertex normals). Every run starts from the rest shape, as
// the model's restore gives it each frame; the rebuild and the restore alone
// are measured too, so that the loops can be told apart from them.
#include "SphereGrid.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "math/Matrix4.h"
#include "math/Perlin.h"
#include "scene/Controller.h"
#include "scene/Deformers.h"
#include "scene/Model.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

using Vec = Math::Vector3;
using Setting = std::pair<const char*, std::variant<int32_t, float, Vec>>;

// Looks up the named variable and casts it by which type the setting holds: an int32_t goes to an
// IntegerVariable, a float to a FloatVariable, anything else to a Vector3Variable. The casts are
// on references, so a setting whose literal type does not match the variable throws std::bad_cast;
// "Axis" must be written as 3, not 3.0f.
void set(SG::Controller& controller, const Setting& setting)
{
    const auto variable = controller.find(setting.first);
    if (const auto* i = std::get_if<int32_t>(&setting.second))
        dynamic_cast<Core::IntegerVariable&>(*variable).setValue(*i);
    else if (const auto* f = std::get_if<float>(&setting.second))
        dynamic_cast<Core::FloatVariable&>(*variable).setValue(*f);
    else
        dynamic_cast<Core::Vector3Variable&>(*variable).setValue(std::get<Vec>(setting.second));
}

// Each deformer with values under which every vertex of the unit sphere
// takes the whole formula.
struct Case {
    const char* name;
    // Returns a new controller that BM_Deformer takes into a Core::Ref.
    std::function<SG::Controller*()> make;
    std::vector<Setting> settings;
};

// Gives each case a plain function that fits the std::function in Case; each benchmark run builds
// its own controller through it.
template <class T>
SG::Controller* made()
{
    return new T;
}

const std::vector<Case>& cases()
{
    // Built once, on the first call, and kept until exit, so the cases handed to RegisterBenchmark
    // in main stay alive for every run.
    static const std::vector<Case> all = {
        {"Bend", made<SG::BendController>, {{"Angle", 1.0f}, {"Direction", 0.3f}}},
        {"Twist", made<SG::TwistController>, {{"Angle", 1.0f}}},
        {"Vortex", made<SG::VortexController>, {{"Radius", 2.0f}, {"Angle", 1.0f}}},
        {"Vortex3", made<SG::VortexController>, {{"Axis", 3}, {"Radius", 2.0f}, {"Angle", 1.0f}}},
        {"Pole1D", made<SG::Pole1DController>, {{"Radius", 2.0f}, {"Factor", 0.5f}, {"Direction", Vec{0, 1, 0}}}},
        {"Pole2D", made<SG::Pole2DController>,
            {{"Radius", 2.0f}, {"FactorA", 0.5f}, {"FactorB", 0.3f}, {"Direction", Vec{0, 1, 0}}}},
        {"Taper1D", made<SG::Taper1DController>, {{"Radius", 1.0f}, {"Factor", 2.0f}}},
        {"Taper2D", made<SG::Taper2DController>, {{"Radius", 1.0f}, {"FactorA", 2.0f}, {"FactorB", 0.5f}}},
        {"SinWave", made<SG::SinWaveController>, {{"Flex", 0.2f}, {"Amplitude 2", 0.5f}, {"Decay", 0.3f}}},
        {"Wave", made<SG::WaveController>, {{"Range", 3.0f}, {"Amplitude", 0.2f}}},
        {"SinNormal", made<SG::SinNormalController>,
            {{"Axis", 6}, {"Amplitude", 0.2f}, {"Wavelength", 0.5f}, {"Range", 3.0f}}},
        {"Perlin", made<SG::PerlinController>, {{"Type", 2}, {"Displace", 7}}},
        // Four octaves: frequencies 8, 4, 2 and 1.
        {"Turbulence", made<SG::PerlinController>, {{"Type", 3}, {"Displace", 7}, {"Frequency", 8.0f}}},
        {"Melt", made<SG::MeltController>, {{"Bulge", 0.3f}, {"YBR", 0.5f}, {"Neg Axis", 1}, {"Vis Value", 2.0f}}},
    };
    return all;
}

void perVertex(benchmark::State& state, const SG::Mesh& mesh)
{
    // The rate flag multiplies the vertex count by the iterations and divides by elapsed time, and
    // kInvert turns that into seconds per vertex. For example, 100 000 vertices over 1 000
    // iterations in 2 s gives 5e7 vertices per second, shown as 20 ns.
    state.counters["ns_per_vertex"] = benchmark::Counter(static_cast<double>(mesh.getVertexCount()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Deformer(benchmark::State& state, const Case& c)
{
    // The argument is the vertex count asked of the sphere grid, 10 000 or 100 000.
    auto mesh = SceneBench::sphereGrid(state.range(0));
    Core::Ref<SG::Model> model(new SG::Model);
    model->setMesh(mesh);
    Core::Ref<SG::Controller> controller(c.make());
    for (const Setting& s : c.settings)
        set(*controller, s);
    model->addController(controller);
    for (auto _ : state) {
        // The model update comes first in each iteration so that the deformer always works on the
        // rest shape. Without it, the deformations would pile up from frame to frame.
        model->update(0.5f);
        controller->apply(0.5f);
        // Reading a normal keeps the rebuild's result in use, so the loop cannot be optimised
        // away.
        benchmark::DoNotOptimize(mesh->getVertex(0).normal.x);
    }
    perVertex(state, *mesh);
}

// The reference: every vertex by a rotation and translation, then the rebuild.
void BM_Matrix(benchmark::State& state)
{
    auto mesh = SceneBench::sphereGrid(state.range(0));
    Core::Ref<SG::Model> model(new SG::Model);
    model->setMesh(mesh);
    // This twist is never applied; it only gives the model's update the same one-controller model
    // that BM_Deformer updates.
    model->addController(Core::Ref<SG::Controller>(new SG::TwistController));
    const Math::Matrix4 m =
        Math::Matrix4::translation(0.1f, 0.2f, 0.3f, 1.0f).multiply(Math::Matrix4::rotationXYZ(0.3f, 0.5f, 0.7f));
    for (auto _ : state) {
        model->update(0.5f);
        // Each vertex is moved by the same fixed matrix, so the cost measured is the loop itself
        // and not any per-vertex formula.
        for (SG::Vertex& v : mesh->getVertices())
            v.position = Math::Matrix4::transformPoint(m, v.position);
        mesh->computeFacePlanes();
        mesh->computeVertexNormals();
        benchmark::DoNotOptimize(mesh->getVertex(0).normal.x);
    }
    perVertex(state, *mesh);
}
BENCHMARK(BM_Matrix)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The restore and the rebuild without any loop.
void BM_Rebuild(benchmark::State& state)
{
    auto mesh = SceneBench::sphereGrid(state.range(0));
    Core::Ref<SG::Model> model(new SG::Model);
    model->setMesh(mesh);
    model->addController(Core::Ref<SG::Controller>(new SG::TwistController));
    for (auto _ : state) {
        model->update(0.5f);
        // Only the restore and the rebuild run here; subtracting this time from the other runs
        // leaves the loops alone.
        mesh->computeFacePlanes();
        mesh->computeVertexNormals();
        benchmark::DoNotOptimize(mesh->getVertex(0).normal.x);
    }
    perVertex(state, *mesh);
}
BENCHMARK(BM_Rebuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The noise is seeded before any benchmark runs, so the Perlin and Turbulence cases see the
    // same noise on every run.
    Math::Perlin::instance().init(1234);
    // The benchmarks are registered at run time because they come from the table, under names such
    // as "BM_Deformer/Bend".
    for (const Case& c : cases())
        benchmark::RegisterBenchmark((std::string("BM_Deformer/") + c.name).c_str(), BM_Deformer, c)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    // Any argument that the library did not take ends the program with status 1, before anything
    // is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

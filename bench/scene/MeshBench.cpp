// Mesh loading against assimp's import of the same bytes, the own format's
// load rate, and building the edge list as the face count grows.
#include "Process.h"
#include "examples/MeshFiles.h"
#include "scene/MeshLibrary.h"
#include "scene/MeshResource.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The LightWave objects measured: a real one, and a written sphere of about
// 200 000 quads with a texture map and its seam.
const std::string& object(int which)
{
    static const std::map<int, std::string> objects = {
        {0, readFile("/usr/share/assimp/models/LWO/LWO2/UglyVertexColors.lwo")},
        {1, Example::lwoSphere(400, 500, "skin", "uv")},
    };
    return objects.at(which);
}

Core::Ref<Core::Resource> resourceOf(const std::string& name, const std::string& bytes)
{
    Core::Ref<Core::Resource> resource(new SG::MeshResource);
    resource->setName(name);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return resource;
}

// One load first (warm-up), then the timed loads, counting the fresh pages
// each took.
template <class Load>
void timeLoads(benchmark::State& state, Load load)
{
    load();
    const long faults = Bench::pageFaults();
    for (auto _ : state)
        if (!load())
            state.SkipWithError("nothing loaded");
    state.counters["faults"] = double(Bench::pageFaults() - faults) / double(state.iterations());
}

void BM_LoadLightWave(benchmark::State& state)
{
    const auto resource = resourceOf("object.lwo", object(static_cast<int>(state.range(0))));
    timeLoads(state, [&] {
        const bool loaded = SG::MeshLibrary::instance().load(*resource) != nullptr;
        SG::MeshLibrary::instance().clear();
        return loaded;
    });
}
BENCHMARK(BM_LoadLightWave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AssimpLightWave(benchmark::State& state)
{
    const std::string& bytes = object(static_cast<int>(state.range(0)));
    Assimp::Importer importer;
    timeLoads(state, [&] {
        const bool loaded = importer.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_Triangulate, "lwo");
        importer.FreeScene();
        return loaded;
    });
}
BENCHMARK(BM_AssimpLightWave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A torus in the own format of 2 x rings x tubes faces.
std::string torusFile(int rings, int tubes)
{
    return Example::mshFile(Example::torus(2.0f, 0.5f, rings, tubes, "ring"));
}

void BM_LoadOwnFormat(benchmark::State& state)
{
    const std::string bytes = torusFile(500, 200);
    const auto resource = resourceOf("torus.msh", bytes);
    for (auto _ : state) {
        auto mesh = SG::MeshLibrary::instance().load(*resource);
        if (!mesh)
            state.SkipWithError("no mesh");
        SG::MeshLibrary::instance().clear();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadOwnFormat)->Unit(benchmark::kMillisecond);

void BM_BuildEdges(benchmark::State& state)
{
    const int tubes = static_cast<int>(state.range(0)) / 1000;
    auto mesh = SG::MeshLibrary::instance().load(*resourceOf("torus.msh", torusFile(500, tubes)));
    state.counters["faces"] = double(mesh->getFaces().size());
    for (auto _ : state)
        mesh->buildEdges();
    SG::MeshLibrary::instance().clear();
}
// 50 000 and 200 000 faces.
BENCHMARK(BM_BuildEdges)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

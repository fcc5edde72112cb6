/*
 * Entry points that feed raw fuzz bytes to the archive reader, the scene reader, the expression
 * parser, the image and mesh loaders and the music stream. registerEverything must run once before
 * any of them, so that creators, the image manager and Perlin noise exist. Each entry ignores
 * std::runtime_error from parsing and exercises whatever loaded with fixed inputs. It then empties
 * the global libraries or singletons it touched, so one input's data does not carry into the next.
 * Other exception types are not caught.
 */
#include "fuzz/Entries.h"

#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/PPCFormat.h"
#include "core/SEL.h"
#include "image/ImageManager.h"
#include "image/PixelFormat.h"
#include "math/MathCreators.h"
#include "math/Perlin.h"
#include "platform/MusicStream.h"
#include "render/ShaderLibrary.h"
#include "scene/Mesh.h"
#include "scene/MeshLibrary.h"
#include "scene/MeshResource.h"
#include "scene/SceneCreators.h"
#include "scene/SceneLibrary.h"
#include "scene/SceneResource.h"
#include "support/TestRenderer.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Fuzz {

// The instance() calls create these singletons up front. Perlin is initialised with the same
// argument each run, so results repeat between runs.
void registerEverything()
{
    Core::CreatorRegistry::instance();
    Core::registerCoreCreators();
    Math::registerCreators();
    SG::registerCreators();
    Img::ImageManager::instance();
    Math::Perlin::instance().init(0);
}

namespace {

// Drops what loading filed into the global libraries, as unloading does.
void unload()
{
    // Destroying and re-creating the manager leaves an empty one in place, as registerEverything
    // set it up.
    Img::ImageManager::destroy();
    Img::ImageManager::instance();
    // Scenes hold meshes, meshes hold their materials.
    SG::SceneLibrary::instance().clear();
    SG::MeshLibrary::instance().clear();
    Rend::ShaderLibrary::destroy();
}

} // namespace

void archive(const uint8_t* data, size_t size)
{
    // Building the string from a pointer and a size keeps embedded zero bytes.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Core::PPCFormat format;
    try {
        format.read(in);
    } catch (const std::runtime_error&) {
    }
    // Unloading also runs after a failed read, since a partial read may already have filed data.
    unload();
}

void compressedArchive(const uint8_t* data, size_t size)
{
    // The process id keeps parallel fuzz processes off each other's file. The path is built once
    // per process.
    static const std::string path = "/tmp/kelvar-fuzz-" + std::to_string(getpid()) + ".ppz";
    {
        // The inner scope closes the stream, so the bytes are flushed before open reads the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Core::PPCFormat format;
    try {
        format.open(path);
    } catch (const std::runtime_error&) {
    }
    std::remove(path.c_str());
    unload();
}

// A small mesh named "lump" for scenes to reference. It has six unit points on the axes, each used
// as both position and normal, with (x, y) as its texture coordinate.
Core::Ref<SG::Mesh> scenesMesh()
{
    const Math::Vector3 corners[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<SG::Vertex> vertices;
    for (const Math::Vector3& c : corners)
        vertices.push_back({c, c, {c.x, c.y}});
    Core::Ref<Rend::Shader> material(new Rend::Shader("lump material"));
    std::vector<SG::Face> faces;
    // One face per choice of an x, a y and a z point: 2 x 2 x 2 = 8 triangles, all sharing one
    // material.
    for (uint32_t x : {0u, 1u})
        for (uint32_t y : {2u, 3u})
            for (uint32_t z : {4u, 5u}) {
                SG::Face face;
                face.indices[0] = x;
                face.indices[1] = y;
                face.indices[2] = z;
                face.material = material;
                faces.push_back(face);
            }
    Core::Ref<SG::Mesh> mesh(new SG::Mesh(vertices, faces));
    mesh->setName("lump");
    mesh->setFlags(SG::Mesh::ClientMemory);
    mesh->computeFacePlanes();
    mesh->computeBounds();
    mesh->buildBatches();
    return mesh;
}

void scenes(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // The mesh is added before reading, so scenes that name "lump" can find it.
    SG::MeshLibrary::instance().add(scenesMesh());
    Core::Ref<SG::SceneResource> resource(new SG::SceneResource);
    try {
        resource->read(in);
    } catch (const std::runtime_error&) {
    }
    // Particle systems step by the renderer's frame time.
    TestSupport::TestRenderer renderer(1.0 / 30.0);
    // Every loaded scene is updated at a few times, including a later one and a negative one.
    for (const auto& scene : SG::SceneLibrary::instance().getScenes())
        for (float t : {0.0f, 0.5f, 4.0f, -1.0f})
            scene->update(t);
    unload();
}

} // namespace Fuzz

namespace Fuzz {

void expression(const uint8_t* data, size_t size)
{
    Core::Ref<Core::SEL> sel(new Core::SEL);
    try {
        sel->parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return;
    }
    // The times include a negative value and a very large one.
    for (float t : {0.0f, 0.5f, 1.0f, -3.0f, 1e30f})
        (void)sel->evaluate(t);
}

void picture(const char* resourceName, const uint8_t* data, size_t size)
{
    Core::Ref<Core::Resource> resource(new Core::Resource);
    resource->setName(resourceName);
    resource->setData(data, static_cast<uint32_t>(size));
    Img::ImageManager& manager = Img::ImageManager::instance();
    // Pictures past the archive's budget end loading with an error, as they
    // do in the program.
    try {
        // Each format from 0 to 10 is tried in turn. The first throw skips the rest, including
        // load1D.
        for (int32_t format = 0; format <= 10; ++format)
            manager.load2D(resource, format);
        manager.load1D(resource, 8);
    } catch (const std::runtime_error&) {
    }
    // Keep the manager from accumulating every decoded picture.
    Img::ImageManager::destroy();
}

void mesh(const char* resourceName, const uint8_t* data, size_t size)
{
    Core::Ref<SG::MeshResource> resource(new SG::MeshResource);
    resource->setName(resourceName);
    resource->setData(data, static_cast<uint32_t>(size));
    // A null result means the mesh did not load. Otherwise every derived table is built, and then
    // an edge lookup and a ray cast from the bounds' centre along +z are run.
    if (const Core::Ref<SG::Mesh> mesh = SG::MeshLibrary::instance().load(*resource)) {
        mesh->computeFacePlanes();
        mesh->computeVertexNormals();
        mesh->computeFaceEdges();
        mesh->computeTangents();
        mesh->buildEdges();
        mesh->computeBounds();
        mesh->buildBatches();
        (void)mesh->findEdge(0, 1);
        Math::Vector3 point;
        (void)mesh->intersect(mesh->getBounds().getCenter(), {0.0f, 0.0f, 1.0f}, point);
    }
    // The library is cleared even after a failed load.
    SG::MeshLibrary::instance().clear();
    // Materials the mesh named.
    Rend::ShaderLibrary::destroy();
}

} // namespace Fuzz

namespace Fuzz {

void music(const uint8_t* data, size_t size)
{
    const auto stream = Platform::MusicStream::open(data, size);
    if (!stream)
        return;
    // 32768 samples, which at up to 8 channels a frame makes 4096 frames per read.
    int16_t samples[4096 * 8];
    const size_t frames = sizeof samples / sizeof samples[0] / 8;
    // Bounded work per input: a few blocks, a seek, a few more.
    for (int i = 0; i < 16 && stream->read(samples, frames) == frames; ++i) {
    }
    // The seek lands between the two read loops. Each loop stops at the first short read.
    stream->seek(1000);
    for (int i = 0; i < 4 && stream->read(samples, frames) == frames; ++i) {
    }
}

} // namespace Fuzz

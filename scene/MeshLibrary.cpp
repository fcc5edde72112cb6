/*
 * Loads mesh resources into meshes and keeps each loaded mesh in a process-wide library. `load`
 * picks a loader by the resource name. The ".msh" loader reads through `MeshBytes`, a
 * bounds-checked cursor that throws `Short` on any read, or any count, that the remaining bytes
 * cannot hold. `loadMSH` turns that throw into null, so only a mesh parsed to the end gets its
 * flags, its bounds and a library entry.
 */
#include "scene/MeshLibrary.h"

#include "core/NamedList.h"
#include "scene/MaterialIndex.h"
#include "scene/MeshResource.h"

#include <cstring>
#include <stdexcept>

namespace SG {

namespace {

MeshLibrary* self = nullptr;

// Little-endian fields of a ".msh" block. Every read is checked against the
// bytes left; a short block ends the load without a mesh.
class MeshBytes {
public:
    struct Short {};

    MeshBytes(const uint8_t* data, size_t size) : at(data), end(data + size) {}

    size_t left() const { return static_cast<size_t>(end - at); }

    // The cursor moves only after the bounds check; a zero size skips memcpy, so an empty vertex
    // list reads nothing.
    void copy(void* out, size_t size)
    {
        if (size > left())
            throw Short{};
        if (size != 0)
            std::memcpy(out, at, size);
        at += size;
    }
    template <class T>
    T value()
    {
        T v;
        copy(&v, sizeof v);
        return v;
    }
    // A count of records of at least `recordSize` bytes that the block can still hold.
    uint32_t count(size_t recordSize)
    {
        const uint32_t n = value<uint32_t>();
        // The product is taken in 64 bits so it cannot wrap: 0xFFFFFFFF records of 29 bytes exceed
        // any block, and the read throws before any vector is resized.
        if (uint64_t(n) * recordSize > left())
            throw Short{};
        return n;
    }
    std::string string()
    {
        // The text runs to the first zero byte inside the block, and the cursor skips that zero
        // too: "ab\0" advances three bytes.
        const void* zero = std::memchr(at, 0, left());
        if (!zero)
            throw Short{};
        std::string s(reinterpret_cast<const char*>(at), static_cast<const char*>(zero));
        at += s.size() + 1;
        return s;
    }
    bool startsWith(const char* text)
    {
        const size_t n = std::strlen(text);
        if (left() < n || std::memcmp(at, text, n) != 0)
            return false;
        at += n;
        return true;
    }

private:
    const uint8_t* at;
    const uint8_t* end;
};

void checkIndex(uint32_t index, const Mesh& mesh)
{
    if (index >= mesh.getVertexCount())
        throw MeshBytes::Short{};
}

bool contains(const std::string& name, const char* pattern)
{
    return name.find(pattern) != std::string::npos;
}

} // namespace

MeshLibrary& MeshLibrary::instance()
{
    if (!self)
        self = new MeshLibrary();
    return *self;
}

Core::Ref<Mesh> MeshLibrary::find(const std::string& name) const
{
    return Core::findNamed(meshes, name);
}

void MeshLibrary::add(Core::Ref<Mesh> mesh)
{
    Core::addUnlisted(meshes, std::move(mesh));
}

Core::Ref<Mesh> MeshLibrary::load(const Core::Resource& resource)
{
    const std::string& name = resource.getName();
    // A pattern matches anywhere in the name and the first match wins, so "rock.lwo.msh" goes to
    // the LightWave loader.
    if (contains(name, ".cmtf3d"))
        return loadCMTF3D(resource);
    if (contains(name, ".lwo"))
        return loadLWO(resource);
    if (contains(name, ".msh"))
        return loadMSH(resource);
    throw std::runtime_error("unsupported mesh type: " + name);
}

Core::Ref<Mesh> MeshLibrary::loadCMTF3D(const Core::Resource&)
{
    return nullptr;
}

// Magic, vertex records, faces with their material names, batches with
// theirs; all counts and indices are checked against what the block holds.
Core::Ref<Mesh> MeshLibrary::loadMSH(const Core::Resource& resource)
{
    if (!dynamic_cast<const MeshResource*>(&resource))
        return nullptr;
    MeshBytes in(resource.getData(), resource.getData() ? resource.getDataSize() : 0);
    if (!in.startsWith("MESH version 1.0"))
        return nullptr;
    Core::Ref<Mesh> mesh(new Mesh);
    mesh->setName(resource.getName());
    MaterialIndex materials;
    try {
        std::vector<Vertex>& vertices = mesh->getVertices();
        // Vertices are copied as raw bytes after the count check, so each record must match the
        // in-memory Vertex layout. They are read before faces and batches, whose indices are
        // checked against their count.
        vertices.resize(in.count(sizeof(Vertex)));
        in.copy(vertices.data(), vertices.size() * sizeof(Vertex));

        // 3*4 + 4*4 + 1 = 29: three 32-bit indices, four plane floats and at least the zero byte
        // of the material name.
        constexpr size_t smallestFace = 3 * 4 + 4 * 4 + 1;
        std::vector<Face>& faces = mesh->getFaces();
        faces.resize(in.count(smallestFace));
        for (Face& face : faces) {
            for (uint32_t& index : face.indices)
                checkIndex(index = in.value<uint32_t>(), *mesh);
            // The elements of a braced list are evaluated left to right, so the four floats are
            // read in file order.
            face.plane = {in.value<float>(), in.value<float>(), in.value<float>(), in.value<float>()};
            face.material = materials.findOrCreate(in.string());
        }

        constexpr size_t smallestBatch = 1 + 4;
        std::vector<Rend::IndexBatch>& batches = mesh->getBatches();
        batches.resize(in.count(smallestBatch));
        for (Rend::IndexBatch& batch : batches) {
            // Batches never create shaders.
            batch.setShader(materials.find(in.string()));
            const uint32_t count = in.count(4);
            // Storage must exist before the raw copy; the count is set only once the bytes are in.
            batch.reserve(count);
            in.copy(batch.getIndices(), size_t(count) * 4);
            batch.setCount(count);
            for (uint32_t i = 0; i < count; ++i)
                checkIndex(batch.getIndices()[i], *mesh);
        }
    } catch (const MeshBytes::Short&) {
        return nullptr;
    }
    // The mesh gets these flags, its bounds and its library entry only after a full parse.
    mesh->setFlags(Mesh::Normals | Mesh::TexCoords | Mesh::Buffers);
    mesh->computeBounds();
    add(mesh);
    return mesh;
}

} // namespace SG

/*
 * Reads a mesh resource in three steps: the base read, the mesh library's load of its bytes, then
 * the preparation steps chosen by the mesh's flags. Before writing, it stores the library mesh's
 * current flags in "Flags".
 */
#include "scene/MeshResource.h"

#include "core/Property.h"
#include "scene/MeshLibrary.h"

namespace SG {

namespace {

Core::Ref<Core::IntegerProperty> flagsOf(const Core::Resource& resource)
{
    return Core::dynamicCast<Core::IntegerProperty>(resource.find("Flags"));
}

} // namespace

MeshResource::MeshResource()
{
    priority = 1000;
    add(Core::Ref<Core::Property>(new Core::IntegerProperty("Flags", 0)));
}

void MeshResource::read(std::istream& in)
{
    Core::Resource::read(in);
    const Core::Ref<Mesh> mesh = MeshLibrary::instance().load(*this);
    if (!mesh)
        return;
    // A present "Flags" overrides the loader's flags, even when it is 0. A ".msh" mesh then loses
    // Buffers and gets no GL buffers.
    if (const auto flags = flagsOf(*this))
        mesh->setFlags(static_cast<uint16_t>(flags->getValue()));
    const uint16_t wanted = mesh->getFlags();
    if (wanted & Mesh::EdgesBuilt)
        mesh->buildEdges();
    if (wanted & Mesh::FaceEdges)
        mesh->computeFaceEdges();
    if (wanted & Mesh::Tangents)
        mesh->computeTangents();
    if (wanted & Mesh::Buffers)
        mesh->createBuffers();
}

void MeshResource::write(std::ostream& out)
{
    if (const auto flags = flagsOf(*this)) {
        const Core::Ref<Mesh> mesh = MeshLibrary::instance().find(getName());
        flags->setValue(mesh ? mesh->getFlags() : 0);
    }
    Core::Resource::write(out);
}

} // namespace SG

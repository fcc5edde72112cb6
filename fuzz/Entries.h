#pragma once
// How the program feeds untrusted bytes to each of its readers. The fuzz
// targets and the regression test call these; each returns normally when the
// reader accepted or rejected the input with the expected std::runtime_error.
#include "core/Ref.h"

#include <cstddef>
#include <cstdint>

namespace SG {
class Mesh;
}

namespace Fuzz {

// Registers the archive classes whose reading needs no GL context: those of
// the core, the maths, the images and the scene graph (mesh resources make
// no GL buffers while no context has loaded the extensions), and fills the
// noise tables as the program does. Fonts rasterise while they are read, so
// the renderer's and the effects' classes are read by the show target, which
// loads through the application with a window.
void registerEverything();

// The bytes as a plain archive, read through Core::PPCFormat.
void archive(const uint8_t* data, size_t size);
// The bytes as the file "demo.ppz", opened as the program opens it.
void compressedArchive(const uint8_t* data, size_t size);
// The bytes as the text of an expression, parsed and evaluated.
void expression(const uint8_t* data, size_t size);
// The bytes as the resource "scenes.sg" (after its class name), then every
// scene it gave updated at a few times, by frames of 1/30 s. Models that name
// the mesh "lump" find scenesMesh() in the mesh library, so mesh controllers
// deform it.
void scenes(const uint8_t* data, size_t size);
// "lump": an octahedron of radius 1 kept in client memory (flag 16), six
// vertices and eight faces in one batch of one material.
Core::Ref<SG::Mesh> scenesMesh();
// The bytes as a mesh resource of the given name, loaded into the mesh
// library (no GL buffers), with every derivation run on the mesh it gives.
void mesh(const char* resourceName, const uint8_t* data, size_t size);
// The bytes as music: opened, decoded, sought and decoded again.
void music(const uint8_t* data, size_t size);
// The bytes as a picture resource of the given name, decoded into every
// pixel format.
void picture(const char* resourceName, const uint8_t* data, size_t size);

} // namespace Fuzz

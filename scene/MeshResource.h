#pragma once
// The archive entry of one mesh file: reading it loads the mesh into the
// mesh library and prepares it by the resource's "Flags".
#include "core/Resource.h"

namespace SG {

class MeshResource : public Core::Resource {
public:
    // Priority 1000; one integer property "Flags" of value 0.
    MeshResource();

    // Loads the bytes as the mesh its name picks; with a "Flags" property,
    // that value replaces the mesh's flags, then the edges, face edges,
    // tangents and GL buffers they ask for are made.
    void read(std::istream& in) override;
    // "Flags" carries the current flags of the library's mesh of this name
    // (0 when there is none).
    void write(std::ostream& out) override;
};

} // namespace SG

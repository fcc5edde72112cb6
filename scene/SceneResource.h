#pragma once
// The archive resource "scenes.sg": reading it fills the scene library; the
// resource keeps only its header.
#include "core/Resource.h"
#include "core/ResourceHeader.h"

namespace SG {

class SceneResource : public Core::Resource {
public:
    // Named "scenes.sg", priority 10000 (after the meshes that its scenes
    // name), header fields all zero.
    SceneResource();

    // The resource block (the name becomes "scenes.sg" whatever was stored),
    // then the header: std::runtime_error "unable to read scene resource" for
    // a magic other than "SCEN", "unsupported scene resource version" for a
    // version other than 16, "unsupported scene resource flags" for flags
    // other than 0, in that order; then the scene list replaces the library's.
    void read(std::istream& in) override;
    // The block, "SCEN", 16, 0, then the library's scenes.
    void write(std::ostream& out) override;

    const Core::ResourceHeader& getHeader() const { return header; }

private:
    Core::ResourceHeader header;
};

} // namespace SG

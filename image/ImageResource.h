#pragma once
#include "core/Resource.h"

namespace Img {

// An encoded picture in the archive. Reading it decodes the picture through
// the image manager, which keeps the image. Properties: "Type" ("1D", "2D",
// "3D" or "CubeMap"), "Format" (the pixel format) and "Alias" (a second name
// for the image).
class ImageResource : public Core::Resource {
public:
    ImageResource();

    // Reads the resource, then decodes its picture. "CubeMap" throws, and so
    // does a picture that would cross the picture budget; any other unknown
    // type decodes nothing.
    void read(std::istream& in) override;
};

} // namespace Img

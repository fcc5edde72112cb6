/*
 * Checks texture and render-target sizes against the driver's per-target maxima and charges their
 * bytes to one process-wide budget. claim validates the sides and texel size, sizes every mip
 * level with textureBytes, multiplies by six for a whole cube and passes the total to claimBytes,
 * which drops what the claim held before taking the new amount.
 */
#include "render/TextureStorage.h"

#include "render/GLLimits.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>

namespace Rend {

namespace {

int32_t maxSide(uint32_t target)
{
    const GLLimits& l = glLimits();
    switch (target) {
    case GL_TEXTURE_1D:
    case GL_TEXTURE_2D:
        return l.maxTextureSize;
    case GL_TEXTURE_3D:
        return l.max3DTextureSize;
    case GL_TEXTURE_CUBE_MAP:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_X:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_X:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_Y:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_Y:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_Z:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_Z:
        return l.maxCubeMapTextureSize;
    case GL_RENDERBUFFER:
        return l.maxRenderbufferSize;
    default:
        // Unknown targets get a maximum of 0, so textureSizeFits refuses every size for them.
        return 0;
    }
}

} // namespace

bool textureSizeFits(uint32_t target, int64_t width, int64_t height, int64_t depth)
{
    const int64_t most = maxSide(target);
    // Sides of zero or below fail as well as oversized ones.
    const auto fits = [most](int64_t side) { return side >= 1 && side <= most; };
    return fits(width) && fits(height) && fits(depth);
}

uint64_t textureBytes(int64_t width, int64_t height, int64_t depth, int64_t bytesPerTexel, bool mipmapped)
{
    // Called for sides that fit the driver (at most 2^16 or so) and texels of
    // a few bytes: a level stays far below 2^64, and so does the sum.
    uint64_t total = 0;
    uint64_t w = static_cast<uint64_t>(width);
    uint64_t h = static_cast<uint64_t>(height);
    uint64_t d = static_cast<uint64_t>(depth);
    for (;;) {
        total += w * h * d * static_cast<uint64_t>(bytesPerTexel);
        // Example: 4 x 2 x 1 at 4 bytes, mipmapped: levels 4x2, 2x1 and 1x1 give 32 + 8 + 4 = 44
        // bytes; each side halves until it stays at 1.
        if (!mipmapped || (w <= 1 && h <= 1 && d <= 1))
            return total;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        d = d > 1 ? d / 2 : 1;
    }
}

Core::ByteBudget& StorageBudget::budget()
{
    static Core::ByteBudget storage(kLimit);
    return storage;
}

bool StorageClaim::claim(std::string_view name, uint32_t target, int64_t width, int64_t height, int64_t depth,
                         int64_t bytesPerTexel, bool mipmapped)
{
    // Releasing first means a refused size leaves the claim empty instead of holding the old
    // bytes.
    release();
    if (!textureSizeFits(target, width, height, depth) || bytesPerTexel < 1)
        return false;
    // Single cube faces count as one face; only the whole cube target is multiplied by six.
    const int64_t faces = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    return claimBytes(name, textureBytes(width, height, depth, bytesPerTexel, mipmapped) * faces);
}

bool StorageClaim::claimBytes(std::string_view name, uint64_t wanted)
{
    release();
    if (bytes.take(wanted))
        return true;
    std::fprintf(stderr,
                 "GL storage of \"%s\" not built: %llu bytes would pass the archive's budget of %llu bytes\n",
                 std::string(name).c_str(), static_cast<unsigned long long>(wanted),
                 static_cast<unsigned long long>(StorageBudget::kLimit));
    return false;
}

} // namespace Rend

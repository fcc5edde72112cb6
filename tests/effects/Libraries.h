#pragma once
// For effect tests without a display: the registry with the classes that
// tracks name, and the texture library and image manager emptied after each
// test. Pictures join the texture library as image textures, as loading
// makes them; nothing is uploaded until a texture is bound.
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "effects/EffectCreators.h"
#include "image/Image2D.h"
#include "image/ImageManager.h"
#include "math/MathCreators.h"
#include "render/TextureImage.h"
#include "render/TextureLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace TestSupport {

// The program's generator written out, for models of the random draws.
struct ModelRandom {
    uint32_t state;
    int32_t next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 32767u);
    }
    float next01() { return static_cast<float>(next() / 32767.0); }
};

// Adds an image texture of the picture under the name.
inline void addPicture(const std::string& name, Core::Ref<Img::Image> picture)
{
    picture->getName() = name;
    Rend::TextureLibrary::instance().add(Core::Ref<Rend::Texture>(new Rend::TextureImage(picture)));
}

// A width x height picture of the format whose pixels are set by value(x,
// y); a format without a size has no pixels.
template <class Value>
Core::Ref<Img::Image> picture(int32_t width, int32_t height, int32_t format, Value value)
{
    Core::Ref<Img::Image2D> p(new Img::Image2D);
    p->allocate(width, height, format);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p->setPixel(x, y, value(x, y));
    return p;
}

class EffectLibraries : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        Math::registerCreators();
        EFX::registerCreators();
    }
    void TearDown() override
    {
        Rend::TextureLibrary::destroy();
        Img::ImageManager::destroy();
        Core::CreatorRegistry::destroy();
    }
};

} // namespace TestSupport

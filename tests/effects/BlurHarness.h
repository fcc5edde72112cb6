#pragma once
// The five blurs on one test archive: small internal textures for sources
// and destinations, pictures (textures of another kind), a render target,
// the example demo's blur and glow programs, and the track with one effect of each class reading "source" into
// "destination". The test fills internal textures with its own pictures,
// replaces the blur and glow programs with its own, and reads pictures back.
#include "BlurModel.h"
#include "ShaderHarness.h"
#include "effects/BlurEffect.h"
#include "effects/BoxBlurEffect.h"
#include "effects/GlowEffect.h"
#include "effects/RadialBlurEffect.h"
#include "effects/SpiralBlurEffect.h"
#include "examples/BlurPrograms.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "render/InternalTexture.h"
#include "render/TextureLibrary.h"

#include <GL/glew.h>

#include <string>

namespace BlurTest {

enum Slot : size_t { Box, Radial, Spiral, Blur, Glow };
inline const char* const kSlotNames[] = {"box", "radial", "spiral", "blur", "glow"};

constexpr int kSize = 32;

// Red above the middle, blue below: as a picture (rows from the top) and in
// GL's row order (rows from the bottom).
inline Example::Picture halvesPicture()
{
    Example::Picture p;
    p.width = p.height = kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            p.pixels.insert(p.pixels.end(), {uint8_t(y < kSize / 2 ? 255 : 0), 0, uint8_t(y < kSize / 2 ? 0 : 255)});
    return p;
}

inline BlurModel::Picture halves()
{
    BlurModel::Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            p.at(x, y) = y < kSize / 2 ? BlurModel::RGBA{0, 0, 255, 255} : BlurModel::RGBA{255, 0, 0, 255};
    return p;
}

inline std::string archive()
{
    Example::DemoBuilder demo;
    for (const char* name : {"source", "destination", "other"})
        demo.addInternalTexture(name, kSize, kSize);
    demo.addInternalTexture("wide", 48, 16);
    demo.addInternalTexture("large", 256, 256);
    demo.addInternalTexture("huge", 1200, 900);
    demo.addInternalTexture("vast", 1 << 28, 256); // beyond the driver's largest viewport and texture
    demo.addInternalTexture("empty", 0, 16);
    Example::Picture grey;
    grey.width = grey.height = 4;
    grey.pixels.assign(4 * 4 * 3, 128);
    demo.addPicture("picture.png", grey);
    demo.addPicture("halves.png", halvesPicture());
    demo.addRenderTarget("target", 128, 64);
    Example::addBlurPrograms(demo);

    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 100.0f});
    for (Core::Ref<EFX::Node> effect :
        {Core::Ref<EFX::Node>(new EFX::BoxBlurEffect), Core::Ref<EFX::Node>(new EFX::RadialBlurEffect),
            Core::Ref<EFX::Node>(new EFX::SpiralBlurEffect), Core::Ref<EFX::Node>(new EFX::BlurEffect),
            Core::Ref<EFX::Node>(new EFX::GlowEffect)}) {
        effect->setInterval({0.0f, 100.0f});
        Example::setString(*effect, "Source", "source");
        Example::setString(*effect, "Destination", "destination");
        track->addChild(effect);
    }
    demo.setTrack(track);
    return demo.bytes();
}

// A new effect of the slot's class reading "source" into "destination".
inline Core::Ref<EFX::Node> fresh(size_t slot)
{
    Core::Ref<EFX::Node> e;
    switch (slot) {
    case Box: e = new EFX::BoxBlurEffect; break;
    case Radial: e = new EFX::RadialBlurEffect; break;
    case Spiral: e = new EFX::SpiralBlurEffect; break;
    case Blur: e = new EFX::BlurEffect; break;
    default: e = new EFX::GlowEffect; break;
    }
    Example::setString(*e, "Source", "source");
    Example::setString(*e, "Destination", "destination");
    return e;
}

class BlurHarness : public ShaderTest::ShaderHarness {
public:
    BlurHarness(int width = 320, int height = 240) : ShaderHarness(archive(), width, height) {}
    using Kelvar::beginFrame;

    EFX::Node& effect(size_t slot) { return dynamic_cast<EFX::Node&>(*getTrack()->getChildren().at(slot)); }

    // The effect prepared anew, as a change of a notified variable does.
    EFX::Node& reprepared(size_t slot)
    {
        EFX::Node& e = effect(slot);
        e.unprepare();
        e.prepare();
        return e;
    }

    static Rend::InternalTexture& texture(const std::string& name)
    {
        auto* t = dynamic_cast<Rend::InternalTexture*>(Rend::TextureLibrary::instance().find(name).get());
        if (!t)
            throw std::logic_error("no internal texture " + name);
        return *t;
    }

    // The picture as the texture's level 0, in GL's row order.
    static void upload(const std::string& name, const BlurModel::Picture& picture)
    {
        Rend::InternalTexture& t = texture(name);
        if (!t.getId())
            t.create();
        const std::vector<uint8_t> bytes = picture.bytes();
        glBindTexture(GL_TEXTURE_2D, t.getId());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.w, picture.h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    static BlurModel::Picture read(const std::string& name)
    {
        Rend::InternalTexture& t = texture(name);
        std::vector<uint8_t> bytes(static_cast<size_t>(t.getWidth()) * t.getHeight() * 4);
        glBindTexture(GL_TEXTURE_2D, t.getId());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return BlurModel::Picture::fromBytes(t.getWidth(), t.getHeight(), bytes);
    }

    // A rectangle of the current read buffer, in GL's row order.
    static BlurModel::Picture readFrame(int x, int y, int w, int h)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return BlurModel::Picture::fromBytes(w, h, bytes);
    }
};

} // namespace BlurTest

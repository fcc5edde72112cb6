/*
 * Builds one demo archive that the shader effect tests load. It holds four 4x4 single-colour
 * pictures, a 4x4 internal texture and white-drawing programs: for each stem a GLSL text and an
 * ARB fragment program, plus two named GLSL programs for the filter and blend effects. Its track
 * holds each shader effect and the noise effect, all active from 0 to 100. The Slot enum and
 * kNames both follow the order in which archive() adds the effects, so reordering the adds means
 * reordering both.
 */
#pragma once
// The archive that the shader effect tests and their traced child load:
// single-colour pictures, an internal texture, every shader effect, the noise
// effect, and a program that draws white under every stem and name, of both
// kinds.
#include "CheckPrograms.h"
#include "effects/BlendEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DitherEffect.h"
#include "effects/FilterEffect.h"
#include "effects/NoiseEffect.h"
#include "effects/PixelateEffect.h"
#include "effects/PosterizeEffect.h"
#include "effects/TonemappingEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ShaderTest {

using Colour = std::array<uint8_t, 3>;
// Colours are RGB only, so every picture built from them has three channels and no alpha.
inline const Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kGrey{64, 64, 64}, kBlack{0, 0, 0};

// Each picture is 4x4, so 16 pixels of 3 bytes give 48 bytes of pixel data, all the same colour.
inline Example::Picture solid(const Colour& c)
{
    Example::Picture p;
    p.width = p.height = 4;
    for (int i = 0; i < 16; ++i)
        p.pixels.insert(p.pixels.end(), c.begin(), c.end());
    return p;
}

// The track's effects, by their place in it.
enum Slot : size_t { Tonemapping, Pixelate, Posterize, Displacement, Filter, Blend, Dither, Noise };

// These two names are not files with a stem: the same string both lists the program and is written
// into the effect's Filter or Blender variable.
inline const char* const kFilterProgram = "check filter";
inline const char* const kBlendProgram = "check blend";

// Every effect on its textures, and a program that draws white under every
// stem and name, both kinds.
inline std::string archive()
{
    Example::DemoBuilder demo;
    demo.addPicture("red.png", solid(kRed));
    demo.addPicture("green.png", solid(kGreen));
    demo.addPicture("blue.png", solid(kBlue));
    demo.addPicture("grey.png", solid(kGrey));
    demo.addInternalTexture("copied", 4, 4);
    // The shared vertex section from CheckPrograms comes first, then the fragment section after
    // the "#fragmentprogram" marker, which writes opaque white.
    const std::string white = CheckPrograms::vertexSection() + "#fragmentprogram\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    // The ARB counterpart of the same white program, for drivers on the fragment program path.
    const std::string arbWhite = "!!ARBfp1.0\nMOV result.color, {1, 1, 1, 1};\nEND\n";
    // Every stem gets both a ".glsl" and a ".fp" entry, so an effect finds a program of its stem
    // whichever path the driver offers; the four dither stems give one program per dither mode.
    for (const char* stem : {"tonemapping", "pixelate", "posterize", "displacement", "dither_average", "dither_ordered",
             "dither_random", "dither_awp"}) {
        demo.addGLSLProgram(std::string(stem) + ".glsl", white);
        demo.addFragmentProgram(std::string(stem) + ".fp", arbWhite);
    }
    demo.addGLSLProgram(kFilterProgram, white);
    demo.addGLSLProgram(kBlendProgram, white);

    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 100.0f});
    // Each effect gets the track's own interval so it is active for the whole track; returning the
    // effect lets the caller set its names in the same expression.
    auto add = [&](Core::Ref<EFX::Node> effect) {
        effect->setInterval({0.0f, 100.0f});
        track->addChild(effect);
        return effect;
    };
    // The first three effects take the slots Tonemapping, Pixelate and Posterize in this order,
    // and each reads the red picture.
    for (Core::Ref<EFX::Node> e : {Core::Ref<EFX::Node>(new EFX::TonemappingEffect), Core::Ref<EFX::Node>(new EFX::PixelateEffect),
             Core::Ref<EFX::Node>(new EFX::PosterizeEffect)})
        Example::setString(*add(e), "Texture", "red.png");
    auto displacement = add(Core::Ref<EFX::Node>(new EFX::DisplacementEffect));
    Example::setString(*displacement, "Displacement Map", "green.png");
    Example::setString(*displacement, "Texture", "blue.png");
    auto filter = add(Core::Ref<EFX::Node>(new EFX::FilterEffect));
    Example::setString(*filter, "Texture", "red.png");
    Example::setString(*filter, "Filter", kFilterProgram);
    auto blend = add(Core::Ref<EFX::Node>(new EFX::BlendEffect));
    Example::setString(*blend, "Base", "red.png");
    Example::setString(*blend, "Decal", "blue.png");
    Example::setString(*blend, "Blender", kBlendProgram);
    auto dither = add(Core::Ref<EFX::Node>(new EFX::DitherEffect));
    Example::setString(*dither, "Texture", "grey.png");
    Example::setString(*dither, "Pattern 1", "green.png");
    Example::setString(*dither, "Pattern 2", "blue.png");
    // Added last, so the noise effect sits at index 7, which is Slot Noise.
    Example::setString(*add(Core::Ref<EFX::Node>(new EFX::NoiseEffect)), "Noise", "grey.png");
    demo.setTrack(track);
    return demo.bytes();
}

// The names that each effect resolves, by slot.
inline const std::vector<std::vector<const char*>> kNames = {
    {"Texture"}, {"Texture"}, {"Texture"}, {"Displacement Map", "Texture"}, {"Texture", "Filter"},
    {"Base", "Decal", "Blender"}, {"Texture"}, {"Noise"},
};

} // namespace ShaderTest

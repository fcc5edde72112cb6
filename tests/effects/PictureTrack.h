#pragma once
// Archives for the frame tests of the effects that draw pictures: solid or
// random pictures, and a track of effects active from 0 to 200 seconds.
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "support/TrackHarness.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace TestSupport {

using Pixel = std::array<uint8_t, 4>;

// A picture of one colour (RGBA when the alpha is not 255).
inline Example::Picture solid(int width, int height, Pixel colour)
{
    Example::Picture p;
    p.width = width;
    p.height = height;
    p.alpha = colour[3] != 255;
    const int channels = p.alpha ? 4 : 3;
    for (int i = 0; i < width * height; ++i)
        p.pixels.insert(p.pixels.end(), colour.begin(), colour.begin() + channels);
    return p;
}

// An RGBA picture of random opaque colours.
inline Example::Picture randomColours(int width, int height, uint32_t seed)
{
    Example::Picture p;
    p.width = width;
    p.height = height;
    p.alpha = true;
    std::mt19937 random(seed);
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c)
            p.pixels.push_back(c == 3 ? 255 : static_cast<uint8_t>(random()));
    return p;
}

// A demo whose track holds the effects; the pictures are added by `pictures`.
template <class AddPictures>
std::string pictureTrack(const std::vector<Core::Ref<EFX::Node>>& effects, AddPictures pictures)
{
    Example::DemoBuilder demo;
    pictures(demo);
    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 200.0f});
    for (const auto& effect : effects) {
        if (effect->getInterval().getEnd() == 0.0f)
            effect->setInterval({0.0f, 200.0f});
        track->addChild(effect);
    }
    demo.setTrack(track);
    return demo.bytes();
}

} // namespace TestSupport

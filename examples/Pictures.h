#pragma once
// The example demo's pictures, drawn here and encoded as PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace Example {

struct Picture {
    int width = 0;
    int height = 0;
    bool alpha = false;
    std::vector<uint8_t> pixels; // rows from the top, RGB or RGBA
};

// A sky: a vertical gradient from deep blue to orange, with soft bands.
Picture sky(int size);
// A glowing ring on a transparent ground.
Picture ring(int size);
// A checkerboard of two colours with a light border on each tile.
Picture tiles(int size, int cells);
// A soft white disc on a transparent ground: a sprite or a brush.
Picture dot(int size);

// A displacement map: smooth waves in red and green around mid-grey.
Picture waves(int size);
// Film grain: grey noise around mid-grey.
Picture grain(int size);
// Dither thresholds in grey, each the middle of its step: the 4 x 4 Bayer
// matrix; white noise; a clustered dot (a halftone screen).
Picture bayer();
Picture noiseThresholds(int size);
Picture halftone(int size);
// Two texels: the dark and the light colour of a two-colour dither.
Picture palette(uint8_t darkR, uint8_t darkG, uint8_t darkB, uint8_t lightR, uint8_t lightG, uint8_t lightB);

// The picture as a PNG file's bytes.
std::string encodePNG(const Picture& picture);

} // namespace Example

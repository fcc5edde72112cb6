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

// The picture as a PNG file's bytes.
std::string encodePNG(const Picture& picture);

} // namespace Example

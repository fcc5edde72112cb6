// Draws the shader effects and the noise effect for a call tracer, each
// between two string markers: in a two-draw mode with everything found, with
// a texture name that matches nothing, and with no program. Run under
// apitrace by the shader trace test.
#include "ShaderArchive.h"
#include "ShaderHarness.h"
#include "support/CallTrace.h"

#include <string>

int main()
{
    using namespace ShaderTest;
    ShaderHarness h(archive(), 320, 240);
    auto effect = [&](size_t slot) -> EFX::Node& { return dynamic_cast<EFX::Node&>(*h.getTrack()->getChildren().at(slot)); };
    auto traced = [&](const std::string& label, size_t slot) {
        TestSupport::markSpan(label + " " + std::to_string(slot), [&] { effect(slot).render(&h, 1.0f); });
    };
    for (size_t slot = Tonemapping; slot <= Noise; ++slot) {
        Example::setChoice(effect(slot), "DrawMode", "screen");
        traced("twice", slot);
        const char* key = kNames[slot][0];
        Core::StringValue kept;
        effect(slot).getValue(key, 0.0f, &kept);
        Example::setString(effect(slot), key, "nothing");
        traced("no texture", slot);
        Example::setString(effect(slot), key, kept.value);
    }
    for (const char* stem : {"tonemapping", "pixelate", "posterize", "displacement", "dither_average"})
        for (const char* suffix : {".glsl", ".fp"})
            h.removePrograms(std::string(stem) + suffix);
    Example::setString(effect(Filter), "Filter", "nothing");
    Example::setString(effect(Blend), "Blender", "nothing");
    for (size_t slot = Tonemapping; slot <= Dither; ++slot) {
        effect(slot).unprepare();
        effect(slot).prepare();
        traced("no program", slot);
    }
    return 0;
}

#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/Texture.h"

#include <cstdint>
#include <vector>

namespace EFX {

// A brush stroke along the path that Position traces from the effect's start
// to the current time, stamped into the frame buffer's alpha; a full-screen
// picture is then drawn weighted by that alpha, so what was on the screen
// shows through where the stroke lies. The 640 x 480 virtual screen, y down.
class SplineBrushEffect : public Effect {
public:
    // Stamps drawn in one frame at most.
    static constexpr int32_t kMaxStamps = 1 << 16;

    SplineBrushEffect();

    void prepare() override;
    // Keeps both textures until the next prepare replaces them.
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

    // The path times of a frame's stamps: start, start + 1 / segments, ...
    // (sums in single precision) while not after `time`. The sequence stops
    // when the next sum would not be later than the last one (a step that is
    // negative, not a number, zero or below the float spacing) and after
    // kMaxStamps stamps.
    static std::vector<float> stampTimes(float start, float time, float segments);
    // Calls visit(s) for each of those times in order, keeping none.
    template <class Visit>
    static void forEachStampTime(float start, float time, float segments, Visit&& visit)
    {
        const float step = 1.0f / segments;
        int32_t stamps = 0;
        for (float s = start; s <= time && stamps < kMaxStamps; ++stamps) {
            visit(s);
            const float next = s + step;
            if (!(next > s))
                break;
            s = next;
        }
    }

private:
    Core::Ref<Rend::Texture> brush;
    Core::Ref<Rend::Texture> texture;
};

} // namespace EFX

#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "math/Vector2.h"
#include "render/Texture.h"

#include <cstdint>
#include <vector>

namespace EFX {

// A texture over the whole screen through a grid of quads whose texture
// coordinates are bent by deformation events. `prepare` samples the
// variables at evenly spaced times of the node's interval (Segments a
// second); each sample becomes an event that, while active, pushes the
// coordinates inside a circle about Position by one of six operators.
class DeformerEffect : public Effect {
public:
    // One deformation: active while startTime <= time <= startTime + duration,
    // adding its offsets to the grid vertices of its box. The box spans
    // rows firstRow .. firstRow + rowSpan and columns firstCol .. firstCol +
    // colSpan; the offsets run row by row over it (none when a span is
    // negative).
    struct Event {
        float startTime = 0.0f;
        float duration = 0.0f;
        int32_t firstCol = 0;
        int32_t firstRow = 0;
        int32_t rowSpan = -1;
        int32_t colSpan = -1;
        std::vector<Math::Vector2> offsets;
    };

    // The operators, as Operator's values.
    enum Operator { Nothing, Twirl, Expand, Trumpet, Reflect, CenterOut, Wave };

    DeformerEffect();

    // Resolves the texture, allocates the grid of (Rows + 1) x (Cols + 1)
    // coordinates (none when Rows or Cols is negative) and builds the events
    // afresh, sorted by start time; the random duration spreads are drawn in
    // event order. A negative event count leaves the effect empty. Grid
    // vertices, events or stored offsets above the count limit throw
    // std::runtime_error.
    void prepare() override;
    // Drops the grid and the events; the texture stays.
    void unprepare() override;
    // The regular grid plus the offsets of every event active at the time;
    // prepares first when unprepared.
    void update(float time) override;
    void render(Rend::Renderer* renderer, float time) override;
    // Every cell as a quad: top left, top right, bottom right, bottom left.
    void drawGrid() const;

    // Earlier start first.
    static bool compareEvents(const Event& a, const Event& b) { return a.startTime < b.startTime; }

    const std::vector<Event>& getEvents() const { return events; }
    // Row by row, (Rows + 1) x (Cols + 1) entries; empty when unprepared or
    // when there is no grid.
    const std::vector<Math::Vector2>& getTexCoords() const { return texCoords; }

private:
    // The event sampled at time t of an interval of the length: its box,
    // duration and offsets. `stored` counts the offsets of all events so far.
    Event makeEvent(float t, float length, float randomness, int64_t& stored) const;

    int32_t rows = 0;
    int32_t cols = 0;
    bool prepared = false;
    Core::Ref<Rend::Texture> texture;
    std::vector<Math::Vector2> texCoords;
    std::vector<Event> events;
};

} // namespace EFX

/*
 * Deforms a textured grid with timed events. prepare reads Rows, Cols, Segments and Randomness at
 * time 0, sizes the (Rows + 1) x (Cols + 1) texture coordinates and makes length x Segments events
 * spread evenly over the interval, each sampling Radius, Pressure, Duration, Operator and Position
 * at its start and storing one offset per grid vertex in its box. update resets the coordinates to
 * the regular grid and adds the offsets of every event active at the time, calling prepare first
 * when unprepared; render draws the grid with whatever update last wrote.
 */
#include "effects/DeformerEffect.h"

#include "core/Convert.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/TypeName.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/EffectValues.h"
#include "effects/TextureGrid.h"
#include "math/Random.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>

namespace EFX {

namespace {

constexpr int32_t kDeformerRows = 24;
constexpr int32_t kDeformerCols = 32;
constexpr float kDeformerSegments = 16.0f;
constexpr float kDeformerRadius = 1.0f;
constexpr float kPressure = 1.0f;
// The default is below kSmallest, so makeEvent always replaces it.
constexpr float kDeformerDuration = -1.0f;
constexpr Math::Vector2 kDeformerPosition{0.5f, 0.5f};
// Radii and durations below this are replaced.
constexpr float kSmallest = 0.001f;
constexpr std::string_view kClass = Core::typeName<DeformerEffect>();

// A float as a message names it.
std::string text(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A grid corner: truncated, then clamped to 0 .. limit (limit >= 0).
int32_t corner(float value, int32_t limit)
{
    // (0.5 - 0.1) x 32 = 12.8 gives 12; -3.2 gives 0.
    return std::clamp(Core::saturatingInt(value), 0, limit);
}

// The operator's push of a vertex at distance `dist` from the centre, d =
// centre - vertex; (u, v) is the vertex's regular coordinate, (kk, jj) its
// place relative to the middle of the event's box.
Math::Vector2 push(int32_t op, float dx, float dy, float dist, float r, float u, float v, int32_t kk, int32_t jj)
{
    const float fk = static_cast<float>(kk);
    const float fj = static_cast<float>(jj);
    switch (op) {
    case DeformerEffect::Twirl: {
        // d turned by 2π x dist radians: at dist 0.25 a quarter turn.
        const float a = kTwoPi * dist;
        return {std::cos(a) * dx + std::sin(a) * dy, std::cos(a) * dy - std::sin(a) * dx};
    }
    case DeformerEffect::Expand:
        // update adds this, so with a positive Pressure each vertex samples nearer the centre.
        return {dx, dy};
    case DeformerEffect::Trumpet: {
        const float c = std::cos(kTwoPi * fj * dy * dist);
        return {std::sin(kTwoPi * fk * dx * dist) * dx, c * c * c * dy};
    }
    case DeformerEffect::Reflect:
        return {dy, dx};
    case DeformerEffect::CenterOut: {
        const float q = dist / r;
        return {std::cos(kTwoPi * fk * dx * q) * dx, std::sin(kTwoPi * fj * dy * q) * dy};
    }
    case DeformerEffect::Wave: {
        // u + dx and v + dy are the centre: the same for every vertex.
        const float a = std::cos(kTwoPi * (u + dx));
        const float b = std::sin(kTwoPi * (v + dy));
        return {a * dx + b * dy, b * dx + a * dy};
    }
    // Any other operator, Nothing included, pushes nothing.
    default:
        return {0.0f, 0.0f};
    }
}

} // namespace

DeformerEffect::DeformerEffect()
{
    notifyOnDrawMode(*this);
    addNameVariable(*this, "Texture", "texture");
    addParameter<Core::Vector4Variable>("Color", "RGBA Color", Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    addParameter<Core::Vector2Variable>("Position", "position", kDeformerPosition);
    addParameter<Core::FloatVariable>("Pressure", "pressure (per second)", kPressure);
    addParameter<Core::FloatVariable>("Duration", "duration (in seconds)", kDeformerDuration);
    addParameter<Core::FloatVariable>("Randomness", "Randomness", 0.0f);
    addParameter<Core::FloatVariable>("Radius", "radius", kDeformerRadius);
    addParameter<Core::FloatVariable>("Segments", "segments (per second)", kDeformerSegments);
    addParameter<Core::IntegerVariable>("Rows", "mesh resolution", kDeformerRows);
    addParameter<Core::IntegerVariable>("Cols", "mesh resolution", kDeformerCols);
    addVariable("Operator",
                enumeration({"nothing", "twirl", "expand", "trumpet", "reflect", "center out", "wave"}),
                "deformer operation");
    for (const char* key : {"Randomness", "Segments", "Rows", "Cols"})
        shapesPreparation(parameter(key));
    // A change of these rebuilds the events too; one of Color or Operator does not.
    for (const char* key : {"Position", "Pressure", "Duration", "Radius"})
        parameter(key).setNotify(1);
}

void DeformerEffect::prepare()
{
    // Stays false if a limit check throws, so the next update calls prepare again.
    prepared = false;
    events.clear();
    texCoords.clear();
    texture = textureNamedBy(*this, "Texture");
    prepareDrawMode();
    // Read at time 0: the grid keeps this size until the next prepare.
    rows = valueAt(*this, "Rows", 0.0f, kDeformerRows).value;
    cols = valueAt(*this, "Cols", 0.0f, kDeformerCols).value;
    const float segments = valueAt(*this, "Segments", 0.0f, kDeformerSegments).value;
    const float randomness = valueAt(*this, "Randomness", 0.0f, 0.0f).value;

    // A negative Rows or Cols leaves texCoords empty, so nothing is drawn.
    if (rows >= 0 && cols >= 0) {
        // Summed in 64 bits: 2000 x 2000 gives 2001 x 2001 = 4004001 vertices, above the limit of
        // 1048576, and throws.
        const int64_t count = (int64_t(rows) + 1) * (int64_t(cols) + 1);
        checkItemCount(kClass, *this, "Rows x Cols", std::to_string(rows) + " x " + std::to_string(cols),
                       static_cast<double>(count), kItemLimit, "grid vertices");
        texCoords.assign(static_cast<size_t>(count), {});
    }
    const float start = getInterval().getStart();
    const float length = getInterval().getEnd() - start;
    // Truncated: an interval from 2 to 6 s with Segments 16 gives n = 64 events, starting 4 / 64 =
    // 0.0625 s apart.
    const int32_t n = Core::saturatingInt(length * segments);
    if (n < 0) { // a negative Segments or a reversed interval: nothing to draw
        texCoords.clear();
        prepared = true;
        return;
    }
    checkItemCount(kClass, *this, "Segments", text(segments) + " over " + text(length) + " s",
                   static_cast<double>(n), kItemLimit, "deformer events");
    events.reserve(static_cast<size_t>(n));
    // Offsets of all events add up here, so the limit bounds their total, not each box.
    int64_t stored = 0;
    for (int32_t i = 0; i < n; ++i)
        events.push_back(
            makeEvent(start + length * (static_cast<float>(i) / static_cast<float>(n)), length, randomness, stored));
    // update stops at the first event not yet begun, so it needs the events in order of start.
    std::stable_sort(events.begin(), events.end(), compareEvents);
    prepared = true;
}

DeformerEffect::Event DeformerEffect::makeEvent(float t, float length, float randomness, int64_t& stored) const
{
    float r = valueAt(*this, "Radius", t, kDeformerRadius).value;
    // Negated, so a NaN radius is replaced too.
    if (!(r > kSmallest))
        r = kSmallest;
    const float p = valueAt(*this, "Pressure", t, kPressure).value;
    float d = valueAt(*this, "Duration", t, kDeformerDuration).value;
    // A NaN Duration fails this test and stays NaN; update then never finds the event active.
    if (d < kSmallest)
        d = t - length;
    // Each event gets its own jitter, up to Randomness either way when random01 spans 0 .. 1,
    // drawn anew on every prepare.
    d = d + (2.0f * Math::random01() - 1.0f) * randomness;
    const int32_t op = valueAt(*this, "Operator", t, int32_t(Nothing)).value;
    const Core::Vector2Value centre = valueAt(*this, "Position", t, kDeformerPosition);

    Event e;
    e.startTime = t;
    e.duration = d;
    if (texCoords.empty()) // no grid: an empty box
        return e;
    const float fcols = static_cast<float>(cols);
    const float frows = static_cast<float>(rows);
    // Box corners in grid vertices: centre x 0.5, r 0.1 and 32 cols give x0 = 12 (12.8 truncated)
    // and x1 = 19 (19.2), so colSpan 7, eight vertex columns.
    const int32_t x0 = corner((centre.x - r) * fcols, cols);
    const int32_t y0 = corner((centre.y - r) * frows, rows);
    const int32_t x1 = corner((centre.x + r) * fcols, cols);
    const int32_t y1 = corner((centre.y + r) * frows, rows);
    e.firstCol = x0;
    e.firstRow = y0;
    e.colSpan = x1 - x0;
    e.rowSpan = y1 - y0;
    // The offsets stay empty and update's loops over the box run zero times.
    if (e.colSpan < 0 || e.rowSpan < 0)
        return e;
    const int64_t count = (int64_t(e.rowSpan) + 1) * (int64_t(e.colSpan) + 1);
    stored += count;
    checkItemCount(kClass, *this, "Radius",
                   text(r) + " at " + text(t) + " s (on " + std::to_string(rows) + " x " + std::to_string(cols) +
                       " cells, with the earlier events)",
                   static_cast<double>(stored), kItemLimit, "stored offsets");
    e.offsets.reserve(static_cast<size_t>(count));
    // Vertices outside the circle still get a zero offset, so the list keeps one entry per box
    // vertex in row-major order, the order update walks.
    const double r2 = static_cast<double>(r) * static_cast<double>(r);
    for (int32_t j = 0; j <= e.rowSpan; ++j)
        for (int32_t k = 0; k <= e.colSpan; ++k) {
            const float u = static_cast<float>(x0 + k) / fcols;
            const float v = static_cast<float>(y0 + j) / frows;
            const float dx = centre.x - u;
            const float dy = centre.y - v;
            const float d2 = dx * dx + dy * dy;
            if (static_cast<double>(d2) > r2) {
                e.offsets.push_back({0.0f, 0.0f});
                continue;
            }
            const float dist = std::sqrt(d2);
            // kk and jj are measured from the box middle: with colSpan 7, k - 3 runs -3 .. 4.
            const Math::Vector2 o = push(op, dx, dy, dist, r, u, v, k - e.colSpan / 2, j - e.rowSpan / 2);
            // The weight fades to the rim: sin(1) x p, about 0.84 p, at the centre and 0 at dist =
            // r.
            const float w = std::sin(1.0f - dist / r) * p;
            e.offsets.push_back({o.x * w, o.y * w});
        }
    return e;
}

// The texture stays; prepared false makes the next update rebuild.
void DeformerEffect::unprepare()
{
    events.clear();
    texCoords.clear();
    prepared = false;
}

void DeformerEffect::update(float time)
{
    // Without a texture even the deferred prepare is skipped.
    if (!texture)
        return;
    if (!prepared)
        prepare();
    if (texCoords.empty())
        return;
    const size_t stride = static_cast<size_t>(cols) + 1;
    // Reset every frame, so offsets never pile up across frames; overlapping active events do add
    // up within one.
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= cols; ++c)
            texCoords[static_cast<size_t>(r) * stride + static_cast<size_t>(c)] = {
                static_cast<float>(c) / static_cast<float>(cols), static_cast<float>(r) / static_cast<float>(rows)};
    for (const Event& e : events) {
        if (time < e.startTime) // sorted by start: no later event has begun
            break;
        // Active on start .. start + duration inclusive; the negated test also skips NaN ends.
        if (!(time <= e.startTime + e.duration))
            continue;
        // Offsets are read in the row-major order makeEvent stored them, one per box vertex.
        const Math::Vector2* offset = e.offsets.data();
        for (int32_t j = 0; j <= e.rowSpan; ++j) {
            Math::Vector2* row =
                &texCoords[static_cast<size_t>(e.firstRow + j) * stride + static_cast<size_t>(e.firstCol)];
            for (int32_t k = 0; k <= e.colSpan; ++k, ++offset) {
                row[k].x += offset->x;
                row[k].y += offset->y;
            }
        }
    }
}

void DeformerEffect::render(Rend::Renderer* renderer, float time)
{
    if (!texture || texCoords.empty())
        return;
    drawTextureGrid(*renderer, *this, texture, time, Frame2D::Culling::Off, [this] { drawGrid(); });
}

void DeformerEffect::drawGrid() const
{
    const float fcols = static_cast<float>(cols);
    const float frows = static_cast<float>(rows);
    // Vertex positions stay on the regular grid in the unit square; only the texture coordinates
    // carry the deformation.
    const float du = 1.0f / fcols;
    const float dv = 1.0f / frows;
    const size_t stride = static_cast<size_t>(cols) + 1;
    glBegin(GL_QUADS);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const float u = static_cast<float>(c) / fcols;
            const float v = static_cast<float>(r) / frows;
            const size_t i = static_cast<size_t>(r) * stride + static_cast<size_t>(c);
            // Cell corners i, i + 1, i + stride + 1, i + stride: with 32 cols, stride 33, cell
            // (row 2, col 1) uses 67, 68, 101, 100.
            glTexCoord2fv(&texCoords[i].x);
            glVertex2f(u, v);
            glTexCoord2fv(&texCoords[i + 1].x);
            glVertex2f(u + du, v);
            glTexCoord2fv(&texCoords[i + stride + 1].x);
            glVertex2f(u + du, v + dv);
            glTexCoord2fv(&texCoords[i + stride].x);
            glVertex2f(u, v + dv);
        }
    glEnd();
}

} // namespace EFX

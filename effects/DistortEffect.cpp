/*
 * Draws the texture through a fixed grid of quads and shakes the texture coordinates at random.
 * prepare reads Rows and Cols at time 0 and lays out positions and texture coordinates on the same
 * regular row-major grid. update replaces every texture coordinate with a jittered one at most
 * Frequency times a second, and render hands drawGrid to drawTextureGrid. unprepare keeps
 * everything, so a grid survives until the next prepare rebuilds it.
 */
#include "effects/DistortEffect.h"

#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/TypeName.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/EffectValues.h"
#include "effects/TextureGrid.h"
#include "math/Random.h"

#include <GL/glew.h>

#include <cmath>
#include <string>

namespace EFX {

namespace {
constexpr int32_t kDistortRows = 32;
constexpr int32_t kDistortCols = 24;
constexpr float kDistortFrequency = 10.0f;
// The period when Frequency is exactly 0: no re-jitter in practice.
constexpr float kStillPeriod = 9999.0f;
} // namespace

DistortEffect::DistortEffect()
{
    notifyOnDrawMode(*this);
    for (auto [key, value] : {std::pair{"Rows", kDistortRows}, std::pair{"Cols", kDistortCols}})
        shapesPreparation(*addParameter<Core::IntegerVariable>(key, "mesh resolution", value));
    addParameter<Core::Vector4Variable>("Color", "RGBA Color", Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    addNameVariable(*this, "Texture", "texture");
    addParameter<Core::FloatVariable>("Distort", "distortion", 0.0f)->setNotify(1);
    addParameter<Core::FloatVariable>("Frequency", "frequency", kDistortFrequency)->setNotify(1);
}

void DistortEffect::prepare()
{
    prepareDrawMode();
    rows = valueAt(*this, "Rows", 0.0f, kDistortRows).value;
    cols = valueAt(*this, "Cols", 0.0f, kDistortCols).value;
    texture = textureNamedBy(*this, "Texture");

    positions.clear();
    texCoords.clear();
    // A 64-bit product; -1 for either factor gives 0 vertices and an empty grid.
    const int64_t count = (int64_t(rows) + 1) * (int64_t(cols) + 1);
    if (count < 0) // one factor negative: no grid, nothing drawn
        return;
    checkItemCount(Core::typeName<DistortEffect>(), *this, "Rows x Cols",
                   std::to_string(rows) + " x " + std::to_string(cols), static_cast<double>(count), kItemLimit,
                   "grid vertices");
    positions.resize(static_cast<size_t>(count));
    texCoords.resize(static_cast<size_t>(count));
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= cols; ++c) {
            const size_t i = static_cast<size_t>(r) * (static_cast<size_t>(cols) + 1) + static_cast<size_t>(c);
            positions[i] = {static_cast<float>(c) / static_cast<float>(cols),
                            static_cast<float>(r) / static_cast<float>(rows)};
            // Starting equal, the picture shows undistorted until update first re-jitters, one
            // period after time 0.
            texCoords[i] = positions[i];
        }
}

void DistortEffect::unprepare()
{
}

void DistortEffect::update(float time)
{
    if (!texture || positions.empty())
        return;
    const float frequency = valueAt(*this, "Frequency", time, kDistortFrequency).value;
    const float distort = valueAt(*this, "Distort", time, 0.0f).value;
    // At the default 10 the period is 0.1 second; a negative Frequency gives a negative period,
    // which re-jitters on every update.
    const float period = frequency == 0.0f ? kStillPeriod : 1.0f / frequency;
    // The negated comparison also skips on a NaN difference; with a period of 0.1 and the last
    // re-jitter at 0, time 0.05 skips and 0.15 re-jitters.
    if (!(period < std::fabs(time - lastJitterTime)))
        return;
    // One amplitude serves the whole grid per re-jitter; each coordinate then moves by its own
    // draw of random01() x 2h - h around its regular value.
    const float amplitude = Math::random01() * distort;
    lastJitterTime = time;
    const float h = amplitude * 0.5f;
    size_t i = 0;
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= cols; ++c, ++i) {
            const float x = Math::random01() * (2.0f * h) - h + static_cast<float>(c) / static_cast<float>(cols);
            const float y = Math::random01() * (2.0f * h) - h + static_cast<float>(r) / static_cast<float>(rows);
            texCoords[i] = {x, y};
        }
}

void DistortEffect::render(Rend::Renderer* renderer, float time)
{
    if (!texture || positions.empty())
        return;
    // The quads face the viewer: face culling stays as it is.
    drawTextureGrid(*renderer, *this, texture, time, Frame2D::Culling::Kept, [this] { drawGrid(); });
}

void DistortEffect::drawGrid() const
{
    glBegin(GL_QUADS);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            const size_t i = static_cast<size_t>(r) * (static_cast<size_t>(cols) + 1) + static_cast<size_t>(c);
            // below is the same column one row further down; the four indices go round the cell
            // from (r, c) to (r, c + 1).
            const size_t below = i + static_cast<size_t>(cols) + 1;
            for (size_t k : {i, below, below + 1, i + 1}) {
                glTexCoord2fv(&texCoords[k].x);
                glVertex2fv(&positions[k].x);
            }
        }
    glEnd();
}

} // namespace EFX

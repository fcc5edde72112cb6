/*
 * Animates a textured tube seen from inside. prepare builds Rows rings of Cols vertices on a
 * radius-10 cylinder along +z, plus quad indices joining each ring to the next. update rewrites
 * each vertex's radius, ring angle, normal and texture coordinates from the wave parameters at the
 * frame's time; z and colour stay as prepare set them. render sets a perspective camera looking
 * along +z and draws the indexed quads from vertex arrays. update and render do nothing until
 * prepare has built the arrays.
 */
#include "effects/TunnelEffect.h"

#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/StringVariable.h"
#include "core/TypeName.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/DrawMode.h"
#include "effects/EffectValues.h"
#include "math/Vector3.h"
#include "render/Renderer.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace EFX {

namespace {

constexpr float kFourPi = 12.566370964050293f;
// The undisplaced radius; update subtracts twice the displacement from it.
constexpr float kRestRadius = 10.0f;
constexpr int32_t kDefaultRows = 64;
constexpr int32_t kDefaultCols = 64;
constexpr float kDefaultTunnelLength = 100.0f;
// The draw mode that render treats as additive, leaving the depth test and writes alone.
constexpr int32_t kAdditive = 9;

// The wave parameters, in the order update reads them.
enum Wave {
    Speed,
    Param1,
    Param2,
    Param3,
    Param4,
    Param5,
    Param6,
    FrequencyX,
    FrequencyY,
    LinearAmplitude,
    LinearSpeed,
    CircularSpeed,
    CircularFrequency,
    CircularAmplitude,
    kWaveCount
};

// One registered float parameter: its key, its default (also the fallback when reading), its
// description and the value given to setNotify.
struct WaveParameter {
    const char* key;
    float fallback;
    const char* description;
    bool notify;
};

// "Param 1" to "Param 4" are phase offsets of the X wave, the Y wave, the
// ring angle and the ripple (scaled by Speed); "Param 5" and "Param 6" shift
// the texture coordinates.
constexpr WaveParameter kWaves[kWaveCount] = {
    {"Speed", 1.0f, "speed", false},
    {"Param 1", 0.1f, "paramater", true},
    {"Param 2", 0.4f, "paramater", true},
    {"Param 3", 0.5f, "paramater", true},
    {"Param 4", 0.6f, "paramater", true},
    {"Param 5", 0.0f, "paramater", true},
    {"Param 6", 0.0f, "paramater", true},
    {"Frequency X", 4.0f, "frequency", false},
    {"Frequency Y", 27.0f, "frequency", false},
    {"Linear Amplitude", 0.5f, "amplitude", false},
    {"Linear Speed", 60.0f, "speed", false},
    {"Circular Speed", 35.0f, "speed", false},
    {"Circular Frequency", 11.0f, "frequency", false},
    {"Circular Amplitude", 0.5f, "amplitude", false},
};

// Each vertex array through its first vertex, with the record's stride.
constexpr GLsizei kStride = sizeof(TunnelVertex);

} // namespace

TunnelEffect::TunnelEffect()
{
    notifyOnDrawMode(*this);
    addNameVariable(*this, "Texture", "texture");
    shapesPreparation(*addParameter<Core::IntegerVariable>("Rows", "mesh resoltion", kDefaultRows));
    shapesPreparation(*addParameter<Core::IntegerVariable>("Cols", "mesh resoltion", kDefaultCols));
    shapesPreparation(*addParameter<Core::FloatVariable>("Length", "z-axis length", kDefaultTunnelLength));
    addParameter<Core::Vector2Variable>("Position", "position", Math::Vector2{});
    addParameter<Core::FloatVariable>("Z Position", "z-axis position", 0.0f);
    addParameter<Core::FloatVariable>("Rotation", "y-axis rotation", 0.0f);
    // The wave parameters are registered in kWaves order, after the mesh and placement parameters.
    for (const WaveParameter& wave : kWaves)
        addParameter<Core::FloatVariable>(wave.key, wave.description, wave.fallback)->setNotify(wave.notify ? 1 : 0);
}

void TunnelEffect::prepare()
{
    prepareDrawMode();
    texture = textureNamedBy(*this, "Texture");
    // Replaces what an earlier prepare built: loading prepares twice.
    std::vector<TunnelVertex>().swap(vertices);
    std::vector<uint32_t>().swap(indices);
    // Without a texture the arrays stay empty, so update and render skip this effect.
    if (!texture)
        return;
    const int32_t rows = valueAt(*this, "Rows", 0.0f, kDefaultRows).value;
    const int32_t cols = valueAt(*this, "Cols", 0.0f, kDefaultCols).value;
    const float length = valueAt(*this, "Length", 0.0f, kDefaultTunnelLength).value;
    // Rows or Cols below 1 also leaves both arrays empty.
    if (rows < 1 || cols < 1)
        return;
    // The product is formed in double, so 100000 x 100000 gives 1e10 rather than overflowing
    // int32_t.
    checkItemCount(Core::typeName<TunnelEffect>(), *this, "Rows x Cols",
        std::to_string(rows) + " x " + std::to_string(cols), static_cast<double>(rows) * cols);

    vertices.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    for (int32_t j = 0; j < rows; ++j) {
        // v runs from 0 to (Rows - 1) / Rows; with 64 rows the last ring sits at z = Length x
        // 63/64, not at Length.
        const float v = static_cast<float>(j) / static_cast<float>(rows);
        for (int32_t i = 0; i < cols; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cols);
            // The columns stop one step short of a full turn; the indices close the ring.
            const float angle = kTwoPi * u;
            // Opacity falls from 1 at the first ring to 1 / Rows at the last.
            vertices.push_back({{kRestRadius * std::cos(angle), kRestRadius * std::sin(angle), length * v},
                {0.0f, 1.0f, 0.0f},
                {u, v + 0.5f},
                {1.0f, 1.0f, 1.0f, 1.0f - v}});
        }
    }
    // Vertex (ring j, column i) lives at j x Cols + i, the order the loops above pushed them in.
    const auto at = [cols](int32_t j, int32_t i) { return static_cast<uint32_t>(j * cols + i); };
    // Each of the (Rows - 1) x Cols quads takes 4 indices. With 1 row there are none, and render
    // draws nothing.
    indices.reserve(4 * static_cast<size_t>(rows - 1) * static_cast<size_t>(cols));
    for (int32_t j = 0; j + 1 < rows; ++j)
        for (int32_t i = 0; i < cols; ++i) {
            // The last column joins column 0; with Cols = 64, i = 63 pairs with 0.
            const int32_t next = (i + 1) % cols;
            // The corners go ring j, ring j + 1 at the same column, ring j + 1 at the next column,
            // then ring j at the next column.
            indices.insert(indices.end(), {at(j, i), at(j + 1, i), at(j + 1, next), at(j, next)});
        }
}

void TunnelEffect::unprepare()
{
    // Swapping with empty vectors frees their storage, which clear would keep.
    texture.reset();
    std::vector<TunnelVertex>().swap(vertices);
    std::vector<uint32_t>().swap(indices);
}

void TunnelEffect::update(float time)
{
    // Nothing to animate until prepare has built the mesh.
    if (vertices.empty())
        return;
    const int32_t rows = valueAt(*this, "Rows", 0.0f, kDefaultRows).value;
    const int32_t cols = valueAt(*this, "Cols", 0.0f, kDefaultCols).value;
    float w[kWaveCount];
    for (int k = 0; k < kWaveCount; ++k)
        w[k] = valueAt(*this, kWaves[k].key, time, kWaves[k].fallback).value;
    if (rows < 1 || cols < 1)
        return;

    const float t = time;
    // Param 1 to Param 4 become phases scaled by Speed; Param 5 and 6 shift texture coordinates
    // unscaled.
    const float phi1 = w[Param1] * w[Speed];
    const float phi2 = w[Param2] * w[Speed];
    const float phi3 = w[Param3] * w[Speed];
    const float phi4 = w[Param4] * w[Speed];
    const float sigma = w[Param5];
    const float tau = w[Param6];
    const float fx = w[FrequencyX];
    const float fy = w[FrequencyY];
    const float la = w[LinearAmplitude];
    const float ls = w[LinearSpeed];
    const float ca = w[CircularAmplitude];
    const float cf = w[CircularFrequency];
    const float cs = w[CircularSpeed];
    const float turn = std::cos(0.125f * t);
    // rho = 2pi x cos^2(t/8) swings between 2pi at t = 0 and 0 at t = 4pi, repeating every 8pi in
    // time units.
    const float rho = kTwoPi * (turn * turn);
    // Two full turns of twist over the length of the tube.
    const float twist = kFourPi / static_cast<float>(rows);

    // Rows and Cols are read again and may differ from what prepare built
    // (an expression on the spectrum, say): vertex j x Cols + i is written
    // only where it exists. An index is at least i and at least j, and grows
    // with j, so the walk stops at the first index past the end.
    const int64_t count = static_cast<int64_t>(vertices.size());
    const int64_t columns = std::min<int64_t>(cols, count);
    // Columns beyond the vertex count have no first vertex, so the walk stops there.
    for (int64_t i = 0; i < columns; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(cols);
        // A column's base angle, shifted by the Param 3 phase.
        const float angleA = kTwoPi * (u + phi3);
        const float a = std::sin(angleA);
        // x0 depends only on the column, so it is computed once for the whole column.
        const float x0 = std::sin(kTwoPi * (u * fx));
        // Ring j of this column sits at rho + j x twist, built up by the additions at the end of
        // the loop.
        float theta = rho;
        for (int64_t j = 0, index = i; j < rows && index < count; ++j, index += cols) {
            const float v = static_cast<float>(j) / static_cast<float>(rows);
            const float b = v + phi4;
            // The ripple spreads from the point where a and b are both 0, with h as the distance
            // from it.
            const float h = std::hypot(a, b);
            const float waveW = h * cf + t * cs;
            const float ringAngle = theta + angleA;
            // Not finite where a and b are both 0; lighting is off, so the
            // normal never shows.
            const float q = ca * cf / h;
            const float x1 = phi1 + x0 + ls * t;
            const float y1 = v * fy + ls * t + phi2;
            // Two linear waves plus the ripple. With the defaults |displacement| <= 2 x 0.5 + 0.5
            // = 1.5, so r stays between 7 and 13.
            const float displacement = la * (std::sin(x1) + std::sin(y1)) + ca * std::sin(waveW);
            const float r = kRestRadius - 2.0f * displacement;
            const float cosRing = std::cos(ringAngle);
            const float sinRing = std::sin(ringAngle);
            const float cosW = std::cos(waveW);
            const float gx = la * fx * std::cos(x1) + q * cosW * a;
            const float gy = la * fy * std::cos(y1) + q * cosW * b;
            // The normal starts as +z, tilted by 0.2 times these slope terms, then normalised.
            Math::Vector3 n{-0.2f * gx, -0.2f * gy, 1.0f};
            n.normalize();

            TunnelVertex& vertex = vertices[static_cast<size_t>(index)];
            vertex.position[0] = r * cosRing;
            vertex.position[1] = r * sinRing;
            // (n.x, n.y) is turned by minus the ring angle; z keeps its tilt component.
            vertex.normal[0] = n.x * cosRing + n.y * sinRing;
            vertex.normal[1] = n.y * cosRing - n.x * sinRing;
            vertex.normal[2] = n.z;
            // The vertex's z and colour are left as prepare set them.
            vertex.texCoord[0] = u + sigma;
            vertex.texCoord[1] = v + 0.5f + tau;
            theta = theta + twist;
        }
    }
}

void TunnelEffect::render(Rend::Renderer* renderer, float time)
{
    // The effect draws only when it has a texture, vertices and indices.
    if (!texture || vertices.empty() || indices.empty())
        return;
    // Length is read at time 0, as prepare reads it, and sets the far plane.
    const float length = valueAt(*this, "Length", 0.0f, kDefaultTunnelLength).value;
    const auto position = valueAt(*this, "Position", time, Math::Vector2{});
    const float z = valueAt(*this, "Z Position", time, 0.0f).value;
    const float rotation = valueAt(*this, "Rotation", time, 0.0f).value;
    const int32_t mode = getDrawMode();

    // Restores the lighting and depth-test enables at the pop; the depth function and mask are not
    // part of this bit.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    // The additive mode leaves the depth test and writes as they were. The
    // depth function and mask stay set after the draw.
    if (mode != kAdditive) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    // Both matrices are pushed because loadView replaces both of them.
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    loadView(length, {position.x, position.y}, z, rotation);
    // One draw in every mode, the two-draw modes included.
    applyDrawMode(mode);
    renderer->bindTexture(0, texture);
    drawArrays();
    renderer->unbindTexture(0, texture);
    // Paired with applyDrawMode, after the texture is released.
    resetDrawMode(mode);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void TunnelEffect::loadView(float length, Math::Vector2 position, float z, float rotation)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A 4:3 aspect matches the 640 x 480 screen; for Length 100 the far plane is 110, past the
    // last ring.
    gluPerspective(45.0, 4.0f / 3.0f, 0.1f, length * 1.1f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye sits at (x, y, z) and looks one unit along +z with +y up, so a camera at z = 0 looks
    // down the tube.
    gluLookAt(position.x, position.y, z, position.x, position.y, z + 1.0f, 0.0, 1.0, 0.0);
    // glRotatef takes degrees, so "Rotation" is in degrees about the y axis.
    glRotatef(rotation, 0.0f, 1.0f, 0.0f);
}

void TunnelEffect::drawArrays() const
{
    if (vertices.empty() || indices.empty())
        return;
    const TunnelVertex& first = vertices.front();
    // Each pointer starts at a field of the first record and steps by the record size, which
    // relies on the vector storing its records contiguously.
    glVertexPointer(3, GL_FLOAT, kStride, first.position);
    glNormalPointer(GL_FLOAT, kStride, first.normal);
    glTexCoordPointer(2, GL_FLOAT, kStride, first.texCoord);
    glColorPointer(4, GL_FLOAT, kStride, first.color);
    constexpr GLenum kArrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY};
    // Client arrays are enabled only for this draw and disabled right after it, so no other draw
    // sees them.
    for (GLenum array : kArrays)
        glEnableClientState(array);
    // GL_QUADS takes four indices per quad, the groups prepare built.
    glDrawElements(GL_QUADS, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    for (GLenum array : kArrays)
        glDisableClientState(array);
}

} // namespace EFX

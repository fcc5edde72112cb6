/*
 * Cuts the texture into a Rows x Cols grid of blocks over the unit square and flies them apart.
 * prepare reads the grid size and the scatter parameters at time 0 and builds each block's centre,
 * texture corners, random flight distance and random turn. render reads Closure, Outline, Color
 * and Position at the current time. drawBlocks pushes each block outward from Position by its
 * distance times Closure and turns it by its angle times Closure. It outlines the block in white
 * when Outline is over 0.5.
 */
#include "effects/BlocksEffect.h"

#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/TypeName.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/DrawMode.h"
#include "effects/EffectValues.h"
#include "effects/Frame2D.h"
#include "math/Random.h"
#include "render/GLLimits.h"
#include "render/Renderer.h"

#include <GL/glew.h>

#include <string>

namespace EFX {

namespace {
constexpr int32_t kBlocksRows = 16;
constexpr int32_t kBlocksCols = 16;
constexpr Math::Vector2 kBlocksPosition{0.5f, 0.5f};
constexpr float kDistance = 1.0f;
constexpr float kClosure = 0.1f;
constexpr float kBlocksRandomness = 0.1f;
constexpr float kAngle = 360.0f;
constexpr Math::Vector4 kBlocksColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kBlocksOutline = 2.0f;
} // namespace

BlocksEffect::BlocksEffect()
{
    notifyOnDrawMode(*this);
    // Rows, Cols, Distance, Randomness and Angle are read only in prepare, so they are flagged to
    // notify: a change calls the owner's unprepare and then its prepare.
    const auto flagAndNotify = [](auto variable) {
        variable->setFlag1(1);
        variable->setNotify(1);
    };
    flagAndNotify(addParameter<Core::IntegerVariable>("Rows", "mesh resolution", kBlocksRows));
    flagAndNotify(addParameter<Core::IntegerVariable>("Cols", "mesh resolution", kBlocksCols));
    addParameter<Core::Vector2Variable>("Position", "position", kBlocksPosition)->setNotify(1);
    flagAndNotify(addParameter<Core::FloatVariable>("Distance", "distance", kDistance));
    // Not flagged, because render reads Closure afresh each frame.
    addParameter<Core::FloatVariable>("Closure", "closure", kClosure);
    // Described as "closure", like Closure itself.
    flagAndNotify(addParameter<Core::FloatVariable>("Randomness", "closure", kBlocksRandomness));
    flagAndNotify(addParameter<Core::FloatVariable>("Angle", "angle", kAngle));
    addParameter<Core::Vector4Variable>("Color", "RGBA Color", kBlocksColor);
    addNameVariable(*this, "Texture", "texture");
    addParameter<Core::FloatVariable>("Outline", "polygon outline", kBlocksOutline);
}

void BlocksEffect::prepare()
{
    prepareDrawMode();
    // The presets keep the defaults when a variable is missing or of another kind.
    Core::IntegerValue rowsValue = preset(kBlocksRows);
    Core::IntegerValue colsValue = preset(kBlocksCols);
    Core::FloatValue distance = preset(kDistance);
    Core::FloatValue angle = preset(kAngle);
    Core::FloatValue randomness = preset(kBlocksRandomness);
    // These are read at time 0, so animating them changes nothing until the next prepare.
    getValue("Rows", 0.0f, &rowsValue);
    getValue("Cols", 0.0f, &colsValue);
    getValue("Distance", 0.0f, &distance);
    getValue("Angle", 0.0f, &angle);
    getValue("Randomness", 0.0f, &randomness);
    texture = textureNamedBy(*this, "Texture");
    const int32_t rows = rowsValue.value;
    const int32_t cols = colsValue.value;

    blocks.clear();
    // A grid with no rows or no columns has no blocks, whatever the other count.
    const int64_t count = rows > 0 && cols > 0 ? int64_t{rows} * cols : 0;
    checkItemCount(Core::typeName<BlocksEffect>(), *this, "Rows x Cols",
        std::to_string(rows) + " x " + std::to_string(cols), static_cast<double>(count));
    blocks.reserve(static_cast<size_t>(count));
    // For cols 16, w is 0.0625 and the half block 0.03125; with no rows or columns the loops below
    // run zero times.
    const float w = 1.0f / static_cast<float>(cols);
    const float h = 1.0f / static_cast<float>(rows);
    halfBlockSize = {0.5f * w, 0.5f * h};
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < cols; ++j) {
            const float x0 = static_cast<float>(j) / static_cast<float>(cols);
            const float y0 = static_cast<float>(i) / static_cast<float>(rows);
            const float x1 = x0 + w;
            const float y1 = y0 + h;
            Block block;
            block.center = {x0 + 0.5f * w, y0 + 0.5f * h};
            // Distance is scaled by 1 plus a random share of Randomness: with random01 at 0.5 and
            // the defaults the factor is 1.05.
            block.distance = (1.0f + Math::random01() * randomness.value) * distance.value;
            // The k-th texture corner pairs with the k-th corner in drawBlocks, so each block
            // shows its own cell of the texture.
            block.texCoords[0] = {x1, y0};
            block.texCoords[1] = {x0, y0};
            block.texCoords[2] = {x0, y1};
            block.texCoords[3] = {x1, y1};
            // With random01 at 0.5 and the defaults, 0.5 x 360 x 0.9 = 162 degrees at full
            // closure; Randomness 1 gives no turn.
            block.angle = Math::random01() * angle.value * (1.0f - randomness.value);
            blocks.push_back(block);
        }
}

void BlocksEffect::unprepare()
{
    // The blocks stay until the next prepare clears them.
    texture.reset();
}

void BlocksEffect::render(Rend::Renderer* renderer, float time)
{
    Core::FloatValue closure = preset(kClosure);
    Core::FloatValue outline = preset(kBlocksOutline);
    Core::Vector4Value color = preset(kBlocksColor);
    Core::Vector2Value position = preset(kBlocksPosition);
    getValue("Closure", time, &closure);
    getValue("Outline", time, &outline);
    getValue("Color", time, &color);
    getValue("Position", time, &position);
    // A negative outline counts as 0.
    const float lineWidth = outline.value > 0.0f ? outline.value : 0.0f;
    const Math::Vector4 rgba{color.x, color.y, color.z, color.w};
    const Math::Vector2 centre{position.x, position.y};

    const Frame2D frame(0.0, 1.0, 1.0, 0.0);
    renderer->bindTexture(0, texture);
    setUpTexture({.repeat = true});
    Rend::setLineWidth(lineWidth);
    glEnable(GL_LINE_SMOOTH);
    drawInMode(getDrawMode(), [&] { drawBlocks(closure.value, lineWidth, centre, rgba); });
    // Restores line width 1 and turns smoothing off so that later drawing is not affected.
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    renderer->unbindTexture(0, texture);
}

void BlocksEffect::drawBlocks(float closure, float lineWidth, const Math::Vector2& position, Math::Vector4 color) const
{
    const float hw = halfBlockSize.x;
    const float hh = halfBlockSize.y;
    const Math::Vector2 corners[4] = {{hw, -hh}, {-hw, -hh}, {-hw, hh}, {hw, hh}};
    const auto cell = [&](const Block& block) {
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(block.texCoords[k].x, block.texCoords[k].y);
            glVertex2f(corners[k].x, corners[k].y);
        }
    };
    for (const Block& block : blocks) {
        // A block centred on the position has no direction and stays.
        Math::Vector2 direction = block.center - position;
        direction.normalize();
        // A block centred at (0.53125, 0.53125), with position (0.5, 0.5), distance 1.05 and
        // closure 0.1, moves by about 0.074 along each axis to about (0.605, 0.605).
        const Math::Vector2 centre = block.center + direction * block.distance * closure;
        // The push and pop keep each block's translation and turn to that block alone.
        glPushMatrix();
        glTranslatef(centre.x, centre.y, 0.0f);
        glRotatef(block.angle * closure, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glColor4f(color.x, color.y, color.z, color.w);
        glNormal3f(0.0f, 0.0f, 1.0f);
        cell(block);
        glEnd();
        // Blocks are outlined only when the line is wider than half a pixel, in white with the
        // block's alpha, over the same corners.
        if (lineWidth > 0.5f) {
            glBegin(GL_LINE_LOOP);
            glColor4f(1.0f, 1.0f, 1.0f, color.w);
            cell(block);
            glEnd();
        }
        glPopMatrix();
    }
}

} // namespace EFX

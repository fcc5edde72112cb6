// The shader filter, noise and dither effects without a GL context: their
// variables against the tables they are built from, creation and round trips
// through the registry, and the dither mode fixed when prepared.
#include "EffectTable.h"
#include "effects/BlendEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DitherEffect.h"
#include "effects/FilterEffect.h"
#include "effects/PixelateEffect.h"
#include "effects/PosterizeEffect.h"
#include "effects/TonemappingEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::Ref;
using namespace EffectTable;

// The Vector4 "Color" row that every shader effect carries, defaulting to opaque white.
Row color()
{
    return {"Color", Kind::Vector4, "color", {1, 1, 1, 1}, nullptr, 0, 0};
}

// A registry class name with the rows its created effect must show, checked by expectRows.
struct ClassCase {
    const char* name;
    std::vector<Row> rows;
};

const std::vector<ClassCase>& classes()
{
    // One case for each shader effect and the noise effect; DitherEffect's last row is the enum
    // whose default enumerator is "Average".
    static const std::vector<ClassCase> table = {
        {"DisplacementEffect",
            {kDrawMode, name("Displacement Map"), name("Texture"),
                {"Displacement Scale", Kind::Vector2, "displacement scale", {1, 1}, nullptr, 0, 0},
                {"Offset", Kind::Vector2, "displacement offset", {0, 0}, nullptr, 0, 0}, color(),
                {"Width", Kind::Float, "width", {640}, nullptr, 0, 0},
                {"Height", Kind::Float, "height", {480}, nullptr, 0, 0}}},
        {"TonemappingEffect", {kDrawMode, name("Texture"), color()}},
        {"PixelateEffect",
            {kDrawMode, name("Texture"), color(),
                {"PixelateSize", Kind::Float, "pixelate size (1..256)", {32}, nullptr, 0, 0}}},
        {"PosterizeEffect",
            {kDrawMode, name("Texture"), color(),
                {"PosterizeLevel", Kind::Float, "posterize leve", {16}, nullptr, 0, 0}}},
        {"FilterEffect",
            {kDrawMode, name("Texture"), name("Filter", "program"), color(),
                {"Width", Kind::Float, "texture width", {256}, nullptr, 0, 0},
                {"Height", Kind::Float, "texture height", {256}, nullptr, 0, 0},
                {"Position", Kind::Vector2, "position", {320, 240}, nullptr, 0, 0},
                {"Rect. Width", Kind::Integer, "width (in pixels)", {640}, nullptr, 1, 0},
                {"Rect. Height", Kind::Integer, "height (in pixels)", {480}, nullptr, 1, 0}}},
        {"BlendEffect", {kDrawMode, color(), name("Base"), name("Decal"), name("Blender", "program")}},
        {"NoiseEffect",
            {kDrawMode, color(), {"Offset", Kind::Vector2, "offset position", {0, 0}, nullptr, 0, 0},
                name("Noise")}},
        {"DitherEffect",
            {kDrawMode, name("Texture"), name("Pattern 1"), name("Pattern 2"),
                {"Treshold", Kind::Float, "treshold", {0.5f}, nullptr, 0, 0}, color(),
                {"Dither", Kind::Enum, "dithering modes", {0}, "Average", 1, 1}}},
    };
    return table;
}

class ShaderEffectTest : public RegisteredEffects {};

TEST_F(ShaderEffectTest, VariablesMatchTheirTables)
{
    for (const ClassCase& c : classes()) {
        SCOPED_TRACE(c.name);
        const Ref<EFX::Node> effect = create(c.name);
        ASSERT_TRUE(effect);
        // The registry must map the object's dynamic type back to the same name it was created
        // under.
        EXPECT_EQ(Core::CreatorRegistry::instance().nameOf(typeid(*effect)), c.name);
        expectRows(*effect, c.rows);
    }
    auto dither = Core::dynamicCast<Core::EnumVariable>(create("DitherEffect")->find("Dither"));
    const std::vector<Core::EnumVariable::Enumerator> modes = {{"Average", 0}, {"Ordered", 1}, {"Random", 2}, {"AWP", 3}};
    // Exactly four dither modes, valued 0 to 3 in this order; the clamping test relies on 3 being
    // the last.
    EXPECT_EQ(dither->getEnumerators(), modes);
}

// Every class except DitherEffect comes out of create unprepared.
TEST_F(ShaderEffectTest, OnlyTheDitherEffectIsPreparedWhenCreated)
{
    // A prepared effect holds the draw mode "src over" (1); a new one 0.
    for (const ClassCase& c : classes())
        EXPECT_EQ(create(c.name)->getDrawMode(), std::string(c.name) == "DitherEffect" ? 1 : 0) << c.name;
}

TEST_F(ShaderEffectTest, EachRoundTripsThroughTheRegistry)
{
    for (const ClassCase& c : classes()) {
        SCOPED_TRACE(c.name);
        // Each class is created fresh and goes through expectRoundTrip on its own.
        expectRoundTrip(create(c.name));
    }
}

TEST_F(ShaderEffectTest, DitherModeIsClampedWhenPrepared)
{
    const struct {
        int32_t stored;
        int32_t mode;
    } cases[] = {{-5, 0}, {2, 2}, {3, 3}, {7, 3}, {INT32_MIN, 0}, {INT32_MAX, 3}};
    for (const auto& c : cases) {
        // A fresh effect for each case, so no mode carries over from the case before.
        EFX::DitherEffect dither;
        // A stored list whose one enumerator carries the value.
        Ref<Core::EnumVariable> stored(new Core::EnumVariable);
        stored->addEnumerator("stored", c.stored);
        dither.addVariable("Dither", stored, "dithering modes");
        // prepare takes the mode from whatever variable is listed under "Dither", here the
        // one-enumerator list just added.
        dither.prepare();
        EXPECT_EQ(dither.getMode(), c.mode) << c.stored;
    }
}

} // namespace

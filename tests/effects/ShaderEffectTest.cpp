// The shader filter, noise and dither effects without a GL context: their
// variables against the tables they are built from, creation and round trips
// through the registry, and the dither mode fixed when prepared.
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/EnumVariable.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/ObjectIO.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "effects/BlendEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DitherEffect.h"
#include "effects/EffectCreators.h"
#include "effects/FilterEffect.h"
#include "effects/PixelateEffect.h"
#include "effects/PosterizeEffect.h"
#include "effects/TonemappingEffect.h"
#include "math/MathCreators.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Core::Ref;

enum class Kind { Enum, String, Float, Integer, Vector2, Vector4 };

struct Row {
    const char* key;
    Kind kind;
    const char* description;
    std::vector<float> value; // numbers and enumeration values
    const char* text;         // a string's default, an enumeration's selected name
    uint8_t flag1;
    uint8_t notify;
};

// Every effect here gives "DrawMode" notify and a third flag byte of 0.
const Row kDrawMode{"DrawMode", Kind::Enum, "drawing modes", {1}, "src over", 1, 1};

Row name(const char* key, const char* description = "texture")
{
    return {key, Kind::String, description, {}, "", 1, 1};
}

Row color()
{
    return {"Color", Kind::Vector4, "color", {1, 1, 1, 1}, nullptr, 0, 0};
}

struct ClassCase {
    const char* name;
    std::vector<Row> rows;
};

const std::vector<ClassCase>& classes()
{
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

// The variable's default as numbers, read through the value of its kind.
std::vector<float> numbers(Core::Variable& v, Kind kind)
{
    switch (kind) {
    case Kind::Float: {
        Core::FloatValue f;
        v.evaluate(0.0f, &f);
        return {f.value};
    }
    case Kind::Integer:
    case Kind::Enum: {
        Core::IntegerValue i;
        i.value = -99;
        v.evaluate(0.0f, &i);
        return {static_cast<float>(i.value)};
    }
    case Kind::Vector2: {
        Core::Vector2Value p;
        v.evaluate(0.0f, &p);
        return {p.x, p.y};
    }
    case Kind::Vector4: {
        Core::Vector4Value c;
        v.evaluate(0.0f, &c);
        return {c.x, c.y, c.z, c.w};
    }
    case Kind::String:
        break;
    }
    return {};
}

bool ofKind(Core::Variable& v, Kind kind)
{
    switch (kind) {
    case Kind::Enum:
        return dynamic_cast<Core::EnumVariable*>(&v);
    case Kind::String:
        return dynamic_cast<Core::StringVariable*>(&v);
    case Kind::Float:
        return dynamic_cast<Core::FloatVariable*>(&v);
    case Kind::Integer:
        return dynamic_cast<Core::IntegerVariable*>(&v);
    case Kind::Vector2:
        return dynamic_cast<Core::Vector2Variable*>(&v);
    case Kind::Vector4:
        return dynamic_cast<Core::Vector4Variable*>(&v);
    }
    return false;
}

class ShaderEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        Math::registerCreators();
        EFX::registerCreators();
    }
    void TearDown() override { Core::CreatorRegistry::destroy(); }

    static Ref<EFX::Node> create(const char* name)
    {
        return Core::dynamicCast<EFX::Node>(Core::CreatorRegistry::instance().create(name));
    }
};

TEST_F(ShaderEffectTest, VariablesMatchTheirTables)
{
    for (const ClassCase& c : classes()) {
        SCOPED_TRACE(c.name);
        const Ref<EFX::Node> effect = create(c.name);
        ASSERT_TRUE(effect);
        EXPECT_EQ(Core::CreatorRegistry::instance().nameOf(typeid(*effect)), c.name);
        EXPECT_EQ(effect->getVariables().size(), c.rows.size());
        for (const Row& row : c.rows) {
            SCOPED_TRACE(row.key);
            const Ref<Core::Variable> v = effect->find(row.key);
            ASSERT_TRUE(v);
            ASSERT_TRUE(ofKind(*v, row.kind));
            EXPECT_EQ(v->getDescription(), row.description);
            EXPECT_EQ(v->getFlag1(), row.flag1);
            EXPECT_EQ(v->isNotify(), row.notify);
            EXPECT_EQ(v->getFlag3(), 0);
            EXPECT_EQ(numbers(*v, row.kind), row.value);
            if (row.kind == Kind::String) {
                Core::StringValue s;
                s.value = "unset";
                v->evaluate(0.0f, &s);
                EXPECT_EQ(s.value, row.text);
            } else if (row.kind == Kind::Enum) {
                Core::EnumValue e;
                v->evaluate(0.0f, &e);
                EXPECT_EQ(e.name, row.text);
            }
        }
    }
    auto dither = Core::dynamicCast<Core::EnumVariable>(create("DitherEffect")->find("Dither"));
    const std::vector<Core::EnumVariable::Enumerator> modes = {{"Average", 0}, {"Ordered", 1}, {"Random", 2}, {"AWP", 3}};
    EXPECT_EQ(dither->getEnumerators(), modes);
}

TEST_F(ShaderEffectTest, OnlyTheDitherEffectIsPreparedWhenCreated)
{
    // A prepared effect holds the draw mode "src over" (1); a new one 0.
    for (const ClassCase& c : classes())
        EXPECT_EQ(create(c.name)->getDrawMode(), std::string(c.name) == "DitherEffect" ? 1 : 0) << c.name;
}

TEST_F(ShaderEffectTest, EachRoundTripsThroughTheRegistry)
{
    for (const ClassCase& c : classes()) {
        const Ref<EFX::Node> effect = create(c.name);
        effect->setInterval({0.5f, 3.0f});
        std::ostringstream first;
        Core::write(first, effect);
        std::istringstream in(first.str());
        const Ref<EFX::Node> copy = Core::read<EFX::Node>(in);
        EXPECT_EQ(typeid(*copy), typeid(*effect)) << c.name;
        std::ostringstream second;
        Core::write(second, copy);
        EXPECT_EQ(second.str(), first.str()) << c.name;
    }
}

TEST_F(ShaderEffectTest, DitherModeIsClampedWhenPrepared)
{
    const struct {
        int32_t stored;
        int32_t mode;
    } cases[] = {{-5, 0}, {2, 2}, {3, 3}, {7, 3}, {INT32_MIN, 0}, {INT32_MAX, 3}};
    for (const auto& c : cases) {
        EFX::DitherEffect dither;
        // A stored list whose one enumerator carries the value.
        Ref<Core::EnumVariable> stored(new Core::EnumVariable);
        stored->addEnumerator("stored", c.stored);
        dither.addVariable("Dither", stored, "dithering modes");
        dither.prepare();
        EXPECT_EQ(dither.getMode(), c.mode) << c.stored;
    }
}

} // namespace

// The bitmap explosion, knife explosion and spline brush as the registry
// creates them: their variables with kinds, defaults, descriptions and flag
// bytes, and a round trip through the archive's writer and reader.
#include "core/EnumVariable.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/ObjectIO.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/Libraries.h"
#include "effects/SplineBrushEffect.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Core::Ref;

// One expected variable: its key, its kind as reported by kindAndValue, its default value, its
// description, and its three flag bytes.
struct Row {
    const char* key;
    const char* kind;
    std::vector<float> value; // numbers; a string's is empty, an enumeration's its index
    const char* description;
    // These are checked against getFlag1, isNotify and getFlag3, in that order.
    uint8_t flag1, notify, flag3;
};

// Kind and value of a variable, read through its own class.
std::pair<std::string, std::vector<float>> kindAndValue(Core::Variable& v)
{
    // The casts are tried in a fixed order, and the first one that matches decides the kind.
    if (auto* f = dynamic_cast<Core::FloatVariable*>(&v))
        return {"float", {f->getValue()}};
    if (auto* i = dynamic_cast<Core::IntegerVariable*>(&v))
        return {"integer", {static_cast<float>(i->getValue())}};
    // A string reports no numbers if it is empty and a single -1 otherwise. A row of {} therefore
    // asserts that the default string is empty.
    if (auto* s = dynamic_cast<Core::StringVariable*>(&v))
        return {"string", s->getValue().empty() ? std::vector<float>{} : std::vector<float>{-1.0f}};
    if (auto* v2 = dynamic_cast<Core::Vector2Variable*>(&v))
        return {"vector2", {v2->getValue().x, v2->getValue().y}};
    if (auto* v4 = dynamic_cast<Core::Vector4Variable*>(&v)) {
        const auto& c = v4->getValue();
        return {"vector4", {c.x, c.y, c.z, c.w}};
    }
    // An enumeration is read by evaluating it at time 0 into an IntegerValue, which gives its
    // value as a single number.
    if (dynamic_cast<Core::EnumVariable*>(&v)) {
        Core::IntegerValue index;
        v.evaluate(0.0f, &index);
        return {"enum", {static_cast<float>(index.value)}};
    }
    // Any other class reports "?", which fails the kind check for every row.
    return {"?", {}};
}

void expectVariables(const char* className, const std::vector<Row>& rows)
{
    SCOPED_TRACE(className);
    // The effect is created by name from the registry, so the defaults checked are those that the
    // registered creator produces.
    auto created = Core::dynamicCast<EFX::Node>(Core::CreatorRegistry::instance().create(className));
    ASSERT_TRUE(created);
    // Comparing the counts makes an extra or a missing variable fail, even when every listed row
    // is found.
    EXPECT_EQ(created->getVariables().size(), rows.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        auto v = created->find(row.key);
        ASSERT_TRUE(v);
        const auto [kind, value] = kindAndValue(*v);
        EXPECT_EQ(kind, row.kind);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(v->getDescription(), row.description);
        EXPECT_EQ(v->getFlag1(), row.flag1);
        EXPECT_EQ(v->isNotify(), row.notify);
        EXPECT_EQ(v->getFlag3(), row.flag3);
    }

    // After the variable checks, the effect takes a non-default interval and is written, read and
    // written again. The reader must rebuild the class registered under className, and the second
    // write must match the first byte for byte.
    created->setInterval({1.0f, 3.0f});
    std::ostringstream first;
    Core::write(first, created);
    std::istringstream in(first.str());
    auto copy = Core::read<EFX::Node>(in);
    EXPECT_EQ(Core::CreatorRegistry::instance().nameOf(typeid(*copy)), className);
    std::ostringstream second;
    Core::write(second, copy);
    EXPECT_EQ(second.str(), first.str());
}

using VariablesTest = TestSupport::EffectLibraries;

TEST_F(VariablesTest, BitmapExplosion)
{
    expectVariables("BitmapExplosionEffect",
        {
            {"DrawMode", "enum", {1.0f}, "drawing modes", 1, 1, 0},
            {"Texture", "string", {}, "texture", 1, 1, 0},
            {"Particle", "string", {}, "texture", 1, 1, 0},
            {"Position", "vector2", {0.5f, 0.5f}, "position", 0, 0, 0},
            {"Color", "vector4", {1.0f, 1.0f, 1.0f, 1.0f}, "RGBA color", 0, 0, 0},
            {"Width", "float", {1.0f}, "width", 1, 1, 0},
            {"Height", "float", {1.0f}, "height", 1, 1, 0},
            {"Angle", "float", {0.0f}, "angle", 0, 0, 0},
            {"Scale", "float", {1.0f}, "scale", 0, 1, 0},
            {"Explode", "float", {0.0f}, "explode state", 0, 0, 0},
        });
}

TEST_F(VariablesTest, KnifeExplosion)
{
    // The knife's Gravity has flag1 set but notify off, unlike the other numbers with flag1 set.
    // Knives is the only integer variable.
    expectVariables("KnifeExplosionEffect",
        {
            {"DrawMode", "enum", {1.0f}, "drawing modes", 1, 1, 0},
            {"Texture", "string", {}, "texture", 1, 1, 0},
            {"Position", "vector2", {0.5f, 0.5f}, "position", 0, 0, 0},
            {"Color", "vector4", {1.0f, 1.0f, 1.0f, 1.0f}, "RGBA color", 0, 0, 0},
            {"Explode", "float", {0.0f}, "explode state", 0, 0, 0},
            {"Angle", "float", {0.0f}, "rotation angle", 0, 0, 0},
            {"Gravity", "float", {1.0f}, "gravity factor", 1, 0, 0},
            {"Knives", "integer", {8.0f}, "number of slices", 1, 1, 0},
            {"Randomness", "float", {0.1f}, "randomness", 1, 1, 0},
            {"Outline", "float", {2.0f}, "polygon outline", 0, 0, 0},
        });
}

TEST_F(VariablesTest, SplineBrush)
{
    // The spline brush's DrawMode has flags 1, 0, 1, where the two explosions have 1, 1, 0. Its
    // Position default is 320, 240, not 0.5, 0.5.
    expectVariables("SplineBrushEffect",
        {
            {"DrawMode", "enum", {1.0f}, "drawing modes", 1, 0, 1},
            {"Texture", "string", {}, "texture", 1, 1, 0},
            {"Brush", "string", {}, "texture", 1, 1, 0},
            {"BrushSize", "float", {32.0f}, "brush size", 0, 0, 0},
            {"Dissolve", "float", {0.5f}, "dissolve", 0, 0, 0},
            {"Color", "vector4", {1.0f, 1.0f, 1.0f, 1.0f}, "RGBA Color", 0, 0, 0},
            {"Position", "vector2", {320.0f, 240.0f}, "position", 0, 0, 0},
            {"Segments", "float", {16.0f}, "path segments per second", 0, 0, 0},
        });
}

} // namespace

#pragma once
// Checks of effect classes without a GL context: an effect's variables
// against a table of rows (key, kind, description, default, first flag byte
// and notify flag; every third flag byte is 0), and a round trip through the
// registry of the effects' classes.
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/EnumVariable.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "core/ObjectIO.h"
#include "effects/EffectCreators.h"
#include "effects/Node.h"
#include "math/MathCreators.h"

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>
#include <vector>

namespace EffectTable {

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

// "DrawMode" with notify on and a third flag byte of 0.
inline const Row kDrawMode{"DrawMode", Kind::Enum, "drawing modes", {1}, "src over", 1, 1};

inline Row name(const char* key, const char* description = "texture")
{
    return {key, Kind::String, description, {}, "", 1, 1};
}

// The variable's default as numbers, read through the value of its kind.
inline std::vector<float> numbers(Core::Variable& v, Kind kind)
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

inline bool ofKind(Core::Variable& v, Kind kind)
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

// The effect holds exactly the rows' variables, each as its row says.
inline void expectRows(EFX::Node& effect, const std::vector<Row>& rows)
{
    EXPECT_EQ(effect.getVariables().size(), rows.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const Core::Ref<Core::Variable> v = effect.find(row.key);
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

// A registry holding the foundation's, the maths' and the effects' classes.
class RegisteredEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        Math::registerCreators();
        EFX::registerCreators();
    }
    void TearDown() override { Core::CreatorRegistry::destroy(); }

    static Core::Ref<EFX::Node> create(const char* name)
    {
        return Core::dynamicCast<EFX::Node>(Core::CreatorRegistry::instance().create(name));
    }
};

// Written with an interval, read back and written again: the same class,
// the same interval and the same bytes.
inline void expectRoundTrip(const Core::Ref<EFX::Node>& effect)
{
    effect->setInterval({0.5f, 3.0f});
    std::ostringstream first;
    Core::write(first, effect);
    std::istringstream in(first.str());
    const Core::Ref<EFX::Node> copy = Core::read<EFX::Node>(in);
    EXPECT_EQ(typeid(*copy), typeid(*effect));
    EXPECT_EQ(copy->getInterval().getEnd(), 3.0f);
    std::ostringstream second;
    Core::write(second, copy);
    EXPECT_EQ(second.str(), first.str());
}

} // namespace EffectTable

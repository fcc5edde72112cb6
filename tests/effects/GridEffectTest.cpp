// The distort, deformer and diffusion effects without a GL context: their
// variables against the tables they are built from, their enumerations, and
// creation and round trips through the registry.
#include "EffectTable.h"
#include "effects/DeformerEffect.h"
#include "effects/DiffusionEffect.h"
#include "effects/DistortEffect.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace {

using Core::Ref;
using namespace EffectTable;

// Builds the row that Rows, Cols and Resolution share, so that those rows differ only in their key
// and default.
Row size(const char* key, float value)
{
    return {key, Kind::Integer, "mesh resolution", {value}, nullptr, 1, 1};
}

// One registered class: the name passed to the registry, the dynamic type it must create, and the
// rows its variables are checked against.
struct GridClassCase {
    const char* name;
    const std::type_info& type;
    std::vector<Row> rows;
};

const std::vector<GridClassCase>& gridClasses()
{
    // A function-local static, built once on first use and shared by both tests.
    static const std::vector<GridClassCase> table = {
        {"DistortEffect", typeid(EFX::DistortEffect),
            {kDrawMode, size("Rows", 32), size("Cols", 24),
                {"Color", Kind::Vector4, "RGBA Color", {1, 1, 1, 1}, nullptr, 0, 0}, name("Texture"),
                {"Distort", Kind::Float, "distortion", {0}, nullptr, 0, 1},
                {"Frequency", Kind::Float, "frequency", {10}, nullptr, 0, 1}}},
        {"DeformerEffect", typeid(EFX::DeformerEffect),
            {kDrawMode, name("Texture"), {"Color", Kind::Vector4, "RGBA Color", {1, 1, 1, 1}, nullptr, 0, 0},
                {"Position", Kind::Vector2, "position", {0.5f, 0.5f}, nullptr, 0, 1},
                {"Pressure", Kind::Float, "pressure (per second)", {1}, nullptr, 0, 1},
                {"Duration", Kind::Float, "duration (in seconds)", {-1}, nullptr, 0, 1},
                {"Randomness", Kind::Float, "Randomness", {0}, nullptr, 1, 1},
                {"Radius", Kind::Float, "radius", {1}, nullptr, 0, 1},
                {"Segments", Kind::Float, "segments (per second)", {16}, nullptr, 1, 1}, size("Rows", 24),
                size("Cols", 32), {"Operator", Kind::Enum, "deformer operation", {0}, "nothing", 0, 0}}},
        {"DiffusionEffect", typeid(EFX::DiffusionEffect),
            {kDrawMode, size("Resolution", 16), {"Type", Kind::Enum, "diffusion type", {0}, "(none)", 0, 0},
                {"Color", Kind::Vector4, "rgba color", {1, 1, 1, 1}, nullptr, 0, 0},
                {"Scale", Kind::Vector2, "scaling factors", {1, 1}, nullptr, 0, 0}, name("Texture")}},
    };
    return table;
}

class GridEffectTest : public RegisteredEffects {};

TEST_F(GridEffectTest, VariablesMatchTheirTables)
{
    for (const GridClassCase& c : gridClasses()) {
        SCOPED_TRACE(c.name);
        // On a null result, ASSERT_TRUE ends the whole test, which skips the remaining classes and
        // the enumeration checks below.
        const Ref<EFX::Node> effect = create(c.name);
        ASSERT_TRUE(effect);
        // Compares dynamic types, so a name that creates a base or derived class instead fails
        // here.
        EXPECT_EQ(typeid(*effect), c.type);
        // Checks the reverse lookup, from type back to the same name.
        EXPECT_EQ(Core::CreatorRegistry::instance().nameOf(c.type), c.name);
        EXPECT_EQ(effect->getDrawMode(), 0); // not prepared
        expectRows(*effect, c.rows);
    }
    using Items = std::vector<Core::EnumVariable::Enumerator>;
    const auto items = [this](const char* name, const char* key) {
        // Creates a fresh instance on each call and reads its enumerators, each with its name and
        // value.
        return Core::dynamicCast<Core::EnumVariable>(create(name)->find(key))->getEnumerators();
    };
    // Enumerators are compared in order by name and value; the operator values run from 0 to 6
    // with no gaps.
    EXPECT_EQ(items("DeformerEffect", "Operator"),
              (Items{{"nothing", 0}, {"twirl", 1}, {"expand", 2}, {"trumpet", 3}, {"reflect", 4}, {"center out", 5},
                     {"wave", 6}}));
    // "wild z 1" must stay 9, the value GridDemo selects by name and passes to its model as
    // WildZ1.
    EXPECT_EQ(items("DiffusionEffect", "Type"),
              (Items{{"(none)", 0}, {"top left", 1}, {"towards center", 2}, {"round bottom right", 3},
                     {"circle center", 4}, {"spiral center", 5}, {"trumpet center", 6}, {"out from center", 7},
                     {"wobbly sinus", 8}, {"wild z 1", 9}, {"wild z 2", 10}}));
}

TEST_F(GridEffectTest, EachRoundTripsThroughTheRegistry)
{
    for (const GridClassCase& c : gridClasses()) {
        SCOPED_TRACE(c.name);
        // Runs the shared round-trip check on a freshly created instance of each class in the
        // table.
        expectRoundTrip(create(c.name));
    }
}

} // namespace

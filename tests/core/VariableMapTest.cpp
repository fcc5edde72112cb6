/*
 * Tests VariableMap. It covers exact-name lookup, leaving the caller's output untouched for
 * unknown names, replacement on a repeated name, reads that merge into variables declared in a
 * constructor, writing in byte order of names, keeping earlier variables when a read fails, and
 * how the owner is handed to variables. Declaring pre-declares Width and Height as an effect
 * would. floatVariable builds a named FloatVariable, and floatValue reads a value through getValue
 * at time 0. CountingNode counts the prepare and unprepare calls a notifying variable makes on its
 * owner.
 */
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/FloatVariable.h"
#include "core/Node.h"
#include "core/ObjectIO.h"
#include "core/VariableMap.h"
#include "core/VectorVariable.h"
#include "math/MathCreators.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Core;
using TestSupport::ByteWriter;

namespace {

struct CountingNode : Node {
    int prepares = 0;
    int unprepares = 0;
    void prepare() override { ++prepares; }
    void unprepare() override { ++unprepares; }
};

// An owner that declares its parameters in its constructor, as effects do.
struct Declaring : VariableMap {
    Declaring()
    {
        addVariable("Width", Ref<Variable>(new FloatVariable), "width");
        addVariable("Height", Ref<Variable>(new FloatVariable), "height");
        // find returns a base Ref; the cast relies on the entry just added being a FloatVariable.
        static_cast<FloatVariable*>(find("Width").get())->setValue(640.0f);
        static_cast<FloatVariable*>(find("Height").get())->setValue(480.0f);
    }
};

Ref<FloatVariable> floatVariable(const std::string& name, float value)
{
    Ref<FloatVariable> v(new FloatVariable);
    v->setName(name);
    v->setValue(value);
    return v;
}

// For an unknown name, the result is FloatValue's initial value, which LookupIsExact expects to be
// 0.
float floatValue(const VariableMap& map, const std::string& name)
{
    FloatValue out;
    map.getValue(name, 0.0f, &out);
    return out.value;
}

class VariableMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerCoreCreators();
        Math::registerCreators();
    }
    void TearDown() override { CreatorRegistry::destroy(); }
};

TEST_F(VariableMapTest, UnknownNameLeavesTheCallersValue)
{
    VariableMap map;
    map.add(Ref<Variable>(new Vector4Variable));
    Vector4Value out;
    // Vector4Value starts with x at 0 and w at 1. An unknown name leaves both as they were.
    map.getValue("Colour", 1.0f, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.w, 1.0f);
    EXPECT_FALSE(map.find("Colour"));
}

TEST_F(VariableMapTest, LookupIsExact)
{
    VariableMap map;
    map.add(floatVariable("Width", 3.0f));
    // A null entry is accepted and does not disturb lookup of the other names.
    map.add(nullptr);
    EXPECT_TRUE(map.find("Width"));
    EXPECT_FALSE(map.find("width"));
    EXPECT_FALSE(map.find("Widt"));
    EXPECT_EQ(floatValue(map, "Width"), 3.0f);
    EXPECT_EQ(floatValue(map, "width"), 0.0f);
}

TEST_F(VariableMapTest, SameNameReplaces)
{
    VariableMap map;
    Ref<Variable> first(new FloatVariable), second(new FloatVariable);
    map.addVariable("Speed", first, "speed");
    map.addVariable("Speed", second, "the speed");
    EXPECT_EQ(map.getVariables().size(), 1u);
    EXPECT_EQ(map.find("Speed"), second);
    EXPECT_EQ(second->getDescription(), "the speed");
    // A count of 1 means only the local Ref still holds the first variable.
    EXPECT_EQ(first->getCount(), 1) << "the map released the first";
}

TEST_F(VariableMapTest, ReadMergesIntoDeclaredVariables)
{
    ByteWriter w;
    w.u32(2);
    // The FloatVariable layout is class, name and description, three flag bytes, the float value,
    // and a u16 of 0 meaning no envelope or function follows. Height takes the streamed value and
    // description, Width keeps 640, and Depth is added.
    w.str("FloatVariable").str("Height").str("streamed").u8(0).u8(0).u8(0).f32(200.0f).u16(0);
    w.str("FloatVariable").str("Depth").str("").u8(0).u8(0).u8(0).f32(7.0f).u16(0);
    Declaring map;
    std::istringstream in(w.data());
    map.read(in);
    EXPECT_EQ(floatValue(map, "Width"), 640.0f);
    EXPECT_EQ(floatValue(map, "Height"), 200.0f);
    EXPECT_EQ(map.find("Height")->getDescription(), "streamed");
    EXPECT_EQ(floatValue(map, "Depth"), 7.0f);
}

TEST_F(VariableMapTest, WriteInNameOrderAndReadBack)
{
    VariableMap map;
    // The names are added as b, a, ab, B but written as B, a, ab, b: byte order, with uppercase
    // first and a prefix before its longer name.
    for (const char* name : {"b", "a", "ab", "B"})
        map.add(floatVariable(name, 1.0f));
    std::ostringstream out;
    map.write(out);
    const auto variable = [](const char* name) {
        return ByteWriter().str("FloatVariable").str(name).str("").u8(0).u8(0).u8(0).f32(1.0f).u16(0).data();
    };
    EXPECT_EQ(out.str(), ByteWriter().u32(4).data() + variable("B") + variable("a") + variable("ab") + variable("b"));

    // Core::read expects a class name first, so "VariableMap" is prepended to the map's own
    // output.
    std::istringstream in(ByteWriter().str("VariableMap").data() + out.str());
    Ref<VariableMap> copy = Core::read<VariableMap>(in);
    EXPECT_EQ(copy->getVariables().size(), 4u);
}

TEST_F(VariableMapTest, BadVariableFailsAndKeepsEarlierOnes)
{
    ByteWriter w;
    // The count says 3, but the second entry is a Resource, which is not a Variable. The read
    // throws, and A, already read, stays in the map.
    w.u32(3);
    w.str("FloatVariable").str("A").str("").u8(0).u8(0).u8(0).f32(1.0f).u16(0);
    w.str("Resource");
    VariableMap map;
    std::istringstream in(w.data());
    EXPECT_THROW(map.read(in), std::runtime_error);
    EXPECT_TRUE(map.find("A"));
}

TEST_F(VariableMapTest, OwnerIsGivenWhenAddedAndHoldsNoCount)
{
    Ref<CountingNode> node(new CountingNode);
    VariableMap map;
    Ref<FloatVariable> early = floatVariable("Early", 0.0f);
    map.add(early);
    // The owner is set after Early is added, so only Late receives it. A node count of 1 shows the
    // map and variables hold no reference on the owner.
    map.setOwner(node.get());
    Ref<FloatVariable> late = floatVariable("Late", 0.0f);
    map.add(late);
    EXPECT_EQ(node->getCount(), 1);

    early->setNotify(1);
    late->setNotify(1);
    early->setValue(1.0f);
    EXPECT_EQ(node->prepares, 0) << "added before the owner was set";
    // A notifying change on Late calls unprepare and then prepare on the owner. Early's change
    // reaches no owner at all.
    late->setValue(1.0f);
    EXPECT_EQ(node->unprepares, 1);
    EXPECT_EQ(node->prepares, 1);
}

TEST_F(VariableMapTest, VariableOutlivingItsMapForgetsTheOwner)
{
    Ref<CountingNode> node(new CountingNode);
    Ref<FloatVariable> kept = floatVariable("Kept", 0.0f);
    {
        VariableMap map;
        map.setOwner(node.get());
        map.add(kept);
    }
    // Destroying the map clears the owner of a variable that is still referenced elsewhere.
    EXPECT_EQ(kept->getOwner(), nullptr);
}

} // namespace

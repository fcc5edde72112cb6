/*
 * Tests how each Variable kind evaluates and streams. It covers how a function's mode combines
 * with the stored value, how an envelope replaces the stored constant, integer flooring, enum
 * index clamping, per-component vector functions, notify calls on an owner, stream layouts with
 * exact round-trips, class checks and truncation, and time edits reaching an envelope.
 * FixedFunction returns a set value in a set mode and counts its calls. RecordingNode logs owner
 * calls in order. constantEnvelope builds a single-key envelope.
 */
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/EnumVariable.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/Node.h"
#include "core/ObjectIO.h"
#include "core/SEL.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "math/Envelope.h"
#include "math/MathCreators.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

using namespace Core;
using TestSupport::ByteWriter;

namespace {

// Returns a fixed value and counts its evaluations.
class FixedFunction : public Function {
public:
    // The mode is applied through setMode. evaluate ignores the time.
    FixedFunction(float v, uint32_t mode) : result(v) { setMode(mode); }
    float evaluate(float) override
    {
        ++calls;
        return result;
    }
    float result;
    int calls = 0;
};

// Records the calls a notify-flagged variable makes on its owner.
struct RecordingNode : Node {
    std::vector<std::string> calls;
    void prepare() override { calls.push_back("prepare"); }
    void unprepare() override { calls.push_back("unprepare"); }
};

Ref<Math::Envelope> constantEnvelope(float value)
{
    Ref<Math::Envelope> e(new Math::Envelope());
    // makeLinearKey takes the value and then the time: in TimeChangesReachTheEnvelope, the second
    // arguments are the key times.
    e->addKey(Math::Envelope::makeLinearKey(value, 0.0f));
    return e;
}

class VariableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerCoreCreators();
        Math::registerCreators();
    }
    void TearDown() override { CreatorRegistry::destroy(); }
};

TEST_F(VariableTest, FloatCombinesByFunctionMode)
{
    const struct {
        uint32_t mode;
        float expected;
    } cases[] = {{0, 2.5f}, {1, 1.5f}, {2, 1.0f}, {7, 2.0f}};
    for (const auto& c : cases) {
        FloatVariable v;
        v.setValue(2.0f);
        Ref<FixedFunction> f(new FixedFunction(0.5f, c.mode));
        v.setFunction(f);
        FloatValue out;
        v.evaluate(0.0f, &out);
        EXPECT_EQ(out.value, c.expected) << "mode " << c.mode;
        EXPECT_EQ(f->calls, 1) << "mode " << c.mode;
    }
}

TEST_F(VariableTest, EnvelopeValueBecomesTheConstant)
{
    FloatVariable f;
    f.setEnvelope(constantEnvelope(4.25f));
    // The envelope's value is stored into the variable even when the output pointer is null.
    f.evaluate(1.0f, nullptr);
    EXPECT_EQ(f.getValue(), 4.25f);

    const struct {
        float envelope;
        int32_t kept;
    } cases[] = {{2.7f, 2}, {-0.5f, -1}, {std::numeric_limits<float>::quiet_NaN(), INT32_MIN}};
    for (const auto& c : cases) {
        IntegerVariable v;
        v.setEnvelope(constantEnvelope(c.envelope));
        IntegerValue out;
        v.evaluate(0.0f, &out);
        EXPECT_EQ(v.getValue(), c.kept);
        EXPECT_EQ(out.value, c.kept);
    }
}

TEST_F(VariableTest, IntegerFloorsTheCombinedResult)
{
    IntegerVariable v;
    v.setValue(3);
    v.setFunction(Ref<Function>(new FixedFunction(0.5f, Function::Multiply)));
    IntegerValue out;
    // 3 times 0.5 is 1.5, floored to 1 in the output. The stored value stays 3, because the
    // combination is not kept.
    v.evaluate(0.0f, &out);
    EXPECT_EQ(out.value, 1);
    EXPECT_EQ(v.getValue(), 3);
}

TEST_F(VariableTest, EnumClampsCombinedIndexIntoTheList)
{
    const struct {
        float add;
        int32_t value;
        const char* name;
    } cases[] = {{0.0f, 10, "low"}, {1.9f, 20, "mid"}, {5.0f, 30, "high"}, {-1.0f, 10, "low"}};
    for (const auto& c : cases) {
        EnumVariable v;
        v.addEnumerator("low", 10);
        v.addEnumerator("mid", 20);
        v.addEnumerator("high", 30);
        v.setFunction(Ref<Function>(new FixedFunction(c.add, Function::Add)));
        IntegerValue number;
        v.evaluate(0.0f, &number);
        EXPECT_EQ(number.value, c.value) << c.add;
        EnumValue named;
        v.evaluate(0.0f, &named);
        EXPECT_EQ(named.name, c.name) << c.add;
        EXPECT_EQ(named.value, c.value) << c.add;
        EXPECT_EQ(v.getSelected(), 0) << "the combined index is not stored";
    }
}

TEST_F(VariableTest, EnumWithoutEnumeratorsLeavesTheValue)
{
    // With no enumerators, the output keeps its 77, but the envelope's 3 is still stored as the
    // selected index.
    EnumVariable v;
    v.setEnvelope(constantEnvelope(3.0f));
    IntegerValue out;
    out.value = 77;
    v.evaluate(0.0f, &out);
    EXPECT_EQ(out.value, 77);
    EXPECT_EQ(v.getSelected(), 3);
}

TEST_F(VariableTest, EnumSetValueMatchesExactName)
{
    EnumVariable v;
    v.addEnumerator("Add", 1);
    v.addEnumerator("Multiply", 2);
    // Two entries share "Multiply". setValue picks the first match, index 1, while "multiply"
    // matches nothing and leaves index 0.
    v.addEnumerator("Multiply", 3);
    v.setValue("multiply");
    EXPECT_EQ(v.getSelected(), 0);
    v.setValue("Multiply");
    EXPECT_EQ(v.getSelected(), 1);
}

TEST_F(VariableTest, VectorFunctionsCombinePerComponent)
{
    Vector3Variable v;
    v.setValue({1.0f, 2.0f, 3.0f});
    // The function is attached to component 1 only, so y becomes 2 times 10 = 20 in the output
    // while the stored y stays 2.
    v.setFunction(Ref<Function>(new FixedFunction(10.0f, Function::Multiply)), 1);
    Vector3Value out;
    v.evaluate(0.0f, &out);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 20.0f);
    EXPECT_EQ(out.z, 3.0f);
    EXPECT_EQ(v.getValue().y, 2.0f);

    Vector4Variable four;
    Vector4Value defaults;
    EXPECT_EQ(defaults.w, 1.0f);
    four.evaluate(0.0f, &defaults);
    EXPECT_EQ(defaults.x, 0.0f);
    EXPECT_EQ(defaults.w, 1.0f);
}

TEST_F(VariableTest, OutOfAnotherKindOrNullIsNotWritten)
{
    FloatVariable f;
    f.setValue(5.0f);
    IntegerValue wrong;
    // An output of another kind is left untouched, and a null output is accepted.
    f.evaluate(0.0f, &wrong);
    EXPECT_EQ(wrong.value, 0);
    f.evaluate(0.0f, nullptr);

    StringVariable s;
    s.setValue("text");
    StringValue out;
    s.evaluate(0.0f, &out);
    EXPECT_EQ(out.value, "text");
}

TEST_F(VariableTest, NotifyingSetterRebuildsOwnerEveryTime)
{
    Ref<RecordingNode> owner(new RecordingNode);
    FloatVariable v;
    v.setOwner(owner.get());
    v.setValue(1.0f);
    EXPECT_TRUE(owner->calls.empty()) << "notify flag off";
    v.setNotify(1);
    // With notify on, every setValue calls unprepare and then prepare, even when the value does
    // not change.
    v.setValue(1.0f);
    v.setValue(1.0f);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"unprepare", "prepare", "unprepare", "prepare"}));

    FloatVariable orphan;
    orphan.setNotify(1);
    orphan.setValue(2.0f); // no owner: nothing to call
}

TEST_F(VariableTest, FloatStreamWithoutFlagBitsReadsNoObject)
{
    // After the class come the name and description, then the bytes read back as flag1, notify and
    // flag3, then the value and a u16. Bit 0 of the u16 selects an envelope block and bit 1 a
    // function block.
    const std::string bytes = ByteWriter()
                                  .str("FloatVariable")
                                  .str("Speed")
                                  .str("speed")
                                  .u8(1)
                                  .u8(0)
                                  .u8(3)
                                  .f32(2.5f)
                                  .u16(0xFFFC) // bits other than 0 and 1 are ignored
                                  .data();
    // "rest" must still be readable afterwards, so the read stops right after the u16.
    std::istringstream in(bytes + "rest");
    Ref<FloatVariable> v = Core::read<FloatVariable>(in);
    EXPECT_EQ(v->getName(), "Speed");
    EXPECT_EQ(v->getDescription(), "speed");
    EXPECT_EQ(v->getFlag1(), 1);
    EXPECT_EQ(v->isNotify(), 0);
    EXPECT_EQ(v->getFlag3(), 3);
    EXPECT_EQ(v->getValue(), 2.5f);
    EXPECT_FALSE(v->getEnvelope());
    EXPECT_FALSE(v->getFunction());
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "rest");
}

TEST_F(VariableTest, StreamsOfEveryKindReadAndWriteBack)
{
    // Every case uses name "N", description "d" and a notify byte of 1, which the loop checks.
    const auto variablePart = [](ByteWriter& w, const char* cls) {
        w.str(cls).str("N").str("d").u8(0).u8(1).u8(0);
    };
    ByteWriter envelope;
    // Two key records follow. The expected 5 at time 0.5 shows each record starts with value then
    // time: 0 at time 0 and 10 at time 1.
    envelope.str("Envelope").i32(1).i32(1).i32(0).i32(2);
    envelope.f32(0).f32(0).i32(3).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0);
    envelope.f32(10).f32(1).i32(3).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0);
    // Mode 0 adds "time * 2" to the variable's value.
    const std::string sel = ByteWriter().str("SEL").u32(0).str("time * 2").data();

    struct Case {
        std::string bytes;
        float time;
        std::function<void(Variable&, float)> check;
    };
    std::vector<Case> cases;
    {
        ByteWriter w;
        variablePart(w, "FloatVariable");
        // Flags 3 mean the envelope and then the function. At 0.5 the envelope's 5 replaces the
        // stored 1, and the function adds 1.
        w.f32(1).u16(3).raw(envelope.data()).raw(sel);
        cases.push_back({w.data(), 0.5f, [](Variable& v, float t) {
                             FloatValue out;
                             v.evaluate(t, &out);
                             EXPECT_FLOAT_EQ(out.value, 5.0f + 1.0f);
                         }});
    }
    {
        ByteWriter w;
        variablePart(w, "IntegerVariable");
        // Flags 2 mean a function only, so no envelope block precedes the SEL object.
        w.i32(-4).u16(2).raw(sel);
        cases.push_back({w.data(), 0.75f, [](Variable& v, float t) {
                             IntegerValue out;
                             v.evaluate(t, &out);
                             EXPECT_EQ(out.value, -3); // floor(-4 + 1.5)
                         }});
    }
    {
        ByteWriter w;
        variablePart(w, "EnumVariable");
        // The layout is the selected index 1, a count of 2, name/value pairs, then a u16 of 0.
        // Index 1 selects "b" with value 6.
        w.i32(1).u32(2).str("a").i32(5).str("b").i32(6).u16(0);
        cases.push_back({w.data(), 0.0f, [](Variable& v, float t) {
                             EnumValue out;
                             v.evaluate(t, &out);
                             EXPECT_EQ(out.name, "b");
                             EXPECT_EQ(out.value, 6);
                         }});
    }
    {
        ByteWriter w;
        variablePart(w, "Vector3Variable");
        // For vectors, bit 0 is the envelope, and the bits above it are the per-component
        // functions in order. 8 is z's bit, so z is 3 plus 2 at time 1.
        w.f32(1).f32(2).f32(3).u16(8).raw(sel); // a function of z only
        cases.push_back({w.data(), 1.0f, [](Variable& v, float t) {
                             Vector3Value out;
                             v.evaluate(t, &out);
                             EXPECT_EQ(out.x, 1.0f);
                             EXPECT_EQ(out.y, 2.0f);
                             EXPECT_EQ(out.z, 5.0f);
                         }});
    }
    {
        ByteWriter w;
        variablePart(w, "Vector2Variable");
        // Bit 0 on a vector reads one Vector2Envelope holding an envelope per component. At 0.5
        // both give 5, replacing 1 and 2.
        w.f32(1).f32(2).u16(1).str("Vector2Envelope").raw(envelope.data()).raw(envelope.data());
        cases.push_back({w.data(), 0.5f, [](Variable& v, float t) {
                             Vector2Value out;
                             v.evaluate(t, &out);
                             EXPECT_EQ(out.x, 5.0f);
                             EXPECT_EQ(out.y, 5.0f);
                         }});
    }
    {
        ByteWriter w;
        variablePart(w, "Vector4Variable");
        // 0x10 is w's function bit: 4 plus 2 times 2 gives 8, while z keeps its stored 3.
        w.f32(1).f32(2).f32(3).f32(4).u16(0x10).raw(sel);
        cases.push_back({w.data(), 2.0f, [](Variable& v, float t) {
                             Vector4Value out;
                             v.evaluate(t, &out);
                             EXPECT_EQ(out.z, 3.0f);
                             EXPECT_EQ(out.w, 8.0f);
                         }});
    }
    {
        ByteWriter w;
        variablePart(w, "StringVariable");
        // A StringVariable stream ends with its string and has no u16 flags.
        w.str("hello");
        cases.push_back({w.data(), 0.0f, [](Variable& v, float t) {
                             StringValue out;
                             v.evaluate(t, &out);
                             EXPECT_EQ(out.value, "hello");
                         }});
    }
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        Ref<Variable> v = Core::read<Variable>(in);
        // The read must consume every byte, and the write must reproduce them exactly.
        EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(c.bytes.size()));
        EXPECT_EQ(v->isNotify(), 1);
        std::ostringstream out;
        Core::write(out, v);
        EXPECT_EQ(out.str(), c.bytes);
        c.check(*v, c.time);
    }
}

TEST_F(VariableTest, EnvelopeOfWrongClassFailsTheRead)
{
    ByteWriter w;
    // Flag 1 demands an envelope, but an SEL object follows. The error names both the expected
    // class and the class found.
    w.str("FloatVariable").str("N").str("").u8(0).u8(0).u8(0).f32(0).u16(1).str("SEL").u32(0).str("1");
    std::istringstream in(w.data());
    try {
        Core::read<Variable>(in);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unable to read class Math::Envelope but found class Core::Streamable *");
    }
}

TEST_F(VariableTest, TruncatedStreamsThrow)
{
    ByteWriter w;
    // The count 0xFFFFFFFF promises far more pairs than the one present, so even the full stream,
    // the last cut, must throw.
    w.str("EnumVariable").str("N").str("").u8(0).u8(0).u8(0).i32(0).u32(0xFFFFFFFF).str("a").i32(1);
    const std::string full = w.data();
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        std::istringstream in(full.substr(0, cut));
        EXPECT_THROW(Core::read<Variable>(in), std::runtime_error) << cut;
    }
}

TEST_F(VariableTest, TimeChangesReachTheEnvelope)
{
    FloatVariable v;
    Ref<Math::Envelope> e(new Math::Envelope());
    e->addKey(Math::Envelope::makeLinearKey(0.0f, 1.0f));
    e->addKey(Math::Envelope::makeLinearKey(10.0f, 2.0f));
    v.setEnvelope(e);
    v.shiftTimes(1.0f);
    // The keys at times 1 and 2 are shifted to 2 and 3. Rescaling with both arguments 2 moves them
    // to 2 and 4.
    v.rescaleTimes(2.0f, 2.0f);
    EXPECT_EQ(e->getKey(1)->time, 2.0f);
    EXPECT_EQ(e->getKey(2)->time, 4.0f);
    StringVariable s;
    // A StringVariable has no envelope, so shifting its times just returns.
    s.shiftTimes(1.0f); // nothing to move
}

} // namespace

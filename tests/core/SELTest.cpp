/*
 * Checks the SEL expression language against a table of texts, each with a time and either the
 * exact expected float or the exact error message. The table covers operator grouping, number
 * forms, constants, built-ins, the fft spectrum lookup and the nesting limit. Further tests show
 * that a failed or empty parse leaves the previous tree and source in place, and that a stream of
 * class name, mode and source reads and writes back to the same bytes. The fixture zeroes the
 * global Music::spectrum after each test, because the table writes into it.
 */
#include "audio/Music.h"
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/ObjectIO.h"
#include "core/SEL.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

using namespace Core;
using TestSupport::ByteWriter;

namespace {

// Builds a fresh SEL for every call, so no tree carries over between rows. Parse errors propagate
// to the table loop.
float evaluate(const std::string& text, float time)
{
    SEL sel;
    sel.parse(text);
    return sel.evaluate(time);
}

// Gives an empty string when n is 0 or less.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

class SELTest : public ::testing::Test {
protected:
    // Music::spectrum is shared global state; this reset keeps the bins set by Table from leaking
    // into other tests.
    void TearDown() override { std::fill(std::begin(Music::spectrum), std::end(Music::spectrum), 0.0f); }
};

// Each row: the text, the time, and the value or the error text.
TEST_F(SELTest, Table)
{
    // These bins back the fft rows, which pick the nearest bin. For example, 3.6 rounds to bin 4
    // and gives 0.75, while 3.4 rounds to bin 3 and gives 0. 511.6 rounds past the last set bin to
    // 512, which the table expects to be outside the buffer.
    Music::spectrum[0] = 0.25f;
    Music::spectrum[4] = 0.75f;
    Music::spectrum[511] = 0.5f;
    const float inf = std::numeric_limits<float>::infinity();
    // Every too-deep row expects this exact message, whether the nesting comes from operator
    // chains, calls, "(" or "if".
    const std::string deep = "SEL Parser expression nested too deep";
    // Worked groupings from the rows. "10 - 4 - 3" is 10 - (4 - 3) = 9, and "7 % 2 ^ 2" is 7 % 4 =
    // 3. "2 * 3 + 4" is 10, so * binds tighter than +. In "1 + 2 <= 2", 2 <= 2 yields 1, so the
    // sum is 2. A NaN comparison yields 0, and a NaN if-condition counts as true. A chain of
    // kMaxDepth - 1 operands parses, and one more operand throws.
    const struct {
        std::string text;
        float time;
        float expected;
        // An empty error means the row must evaluate. Otherwise the row must throw this exact
        // text, including the trailing space in "got  ".
        std::string error;
    } cases[] = {
        // time and the grouping rules: everything groups to the right
        {"time * 2", 1.5f, 3.0f, ""},
        {"10 - 4 - 3", 0, 9.0f, ""},
        {"10 - 2 + 3", 0, 5.0f, ""},
        {"8 / 4 / 2", 0, 4.0f, ""},
        {"2 ^ 3 ^ 2", 0, 512.0f, ""},
        {"7 % 2 ^ 2", 0, 3.0f, ""},
        {"2 + 3 * 4", 0, 14.0f, ""},
        {"2 * 3 + 4", 0, 10.0f, ""},
        {"1 + 2 <= 2", 0, 2.0f, ""},
        {"1 <= 2", 0, 1.0f, ""},
        {"3 <= 2", 0, 0.0f, ""},
        {"0 / 0 <= 1", 0, 0.0f, ""},
        // no grouping parentheses and no unary minus
        {"(1 + 2)", 0, 0.0f, ""},
        {"-5", 0, 0.0f, ""},
        {"2 * (3)", 0, 0.0f, ""},
        // the rest after a complete expression is ignored
        {"3 4", 0, 3.0f, ""},
        {"3 ) + 4", 0, 3.0f, ""},
        // dangling operators take the missing operand as zero
        {"2 *", 0, 0.0f, ""},
        {"1 +", 0, 1.0f, ""},
        {"", 0, 0.0f, ""},
        {"   ", 0, 0.0f, ""},
        // if ... then ... else ... endif
        {"if time <= 2 then 1 else 0 endif", 2.0f, 1.0f, ""},
        {"if time <= 2 then 1 else 0 endif", 2.5f, 0.0f, ""},
        {"if 0 / 0 then 1 else 2 endif", 0, 1.0f, ""},
        {"if zero then 1 / 0 else 4 endif", 0, 4.0f, ""},
        // number forms
        {"12", 0, 12.0f, ""},
        {"1.5", 0, 1.5f, ""},
        {".5", 0, 0.5f, ""},
        {"2e-3", 0, 0.002f, ""},
        {"7e", 0, 7.0f, ""},
        {"1.5.5", 0, 1.5f, ""},
        {"1e2e3", 0, 100.0f, ""},
        {".", 0, 0.0f, ""},
        {"1e99", 0, inf, ""},
        {"1 / 0", 0, inf, ""},
        {"\t1\n+\r2\v*\f3", 0, 7.0f, ""},
        // constants, and names the table lacks
        {"pi", 0, 3.1415927f, ""},
        {"e", 0, 2.7182817f, ""},
        {"zero", 0, 0.0f, ""},
        {"time", 4.0f, 4.0f, ""},
        {"nothing + 1", 0, 1.0f, ""},
        {"x2y", 0, 0.0f, ""},
        // built-ins
        {"sin(pi / 2)", 0, 1.0f, ""},
        {"cos(0)", 0, 1.0f, ""},
        {"tan(0)", 0, 0.0f, ""},
        {"asin(1)", 0, std::asin(1.0f), ""},
        {"acos(1)", 0, 0.0f, ""},
        {"atan(1)", 0, std::atan(1.0f), ""},
        {"log(e)", 0, std::log(2.7182817f), ""},
        {"exp(1)", 0, std::exp(1.0f), ""},
        {"sqrt(16)", 0, 4.0f, ""},
        {"floor(2.7)", 0, 2.0f, ""},
        {"ceil(2.1)", 0, 3.0f, ""},
        {"abs(1 - 3)", 0, 2.0f, ""},
        {"deg(pi)", 0, 3.1415927f * 57.2957763671875f, ""},
        {"rad(180)", 0, 180.0f * 0.01745329238474369f, ""},
        {"default(3)", 0, 0.0f, ""},
        {"unknown(3)", 0, 0.0f, ""},
        {"sin(cos(0) - 1) + 2", 0, 2.0f, ""},
        // the spectrum: the bin nearest the argument, 0 outside the buffer
        {"fft(3.6)", 0, 0.75f, ""},
        {"fft(3.4)", 0, 0.0f, ""},
        {"fft(0.4)", 0, 0.25f, ""},
        {"fft(0 - 0.5)", 0, 0.25f, ""},
        {"fft(0 - 1)", 0, 0.0f, ""},
        {"fft(511)", 0, 0.5f, ""},
        {"fft(511.6)", 0, 0.0f, ""},
        {"fft(600)", 0, 0.0f, ""},
        {"fft(1e30)", 0, 0.0f, ""},
        {"fft(0 / 0)", 0, 0.0f, ""},
        // long and nested texts
        {"1" + repeat(" + 1", 49), 0, 50.0f, ""},
        {"1" + repeat(" * 1", 49), 0, 1.0f, ""},
        {repeat("abs(", 30) + "2" + repeat(")", 30), 0, 2.0f, ""},
        {"1" + repeat("+1", SEL::kMaxDepth - 2), 0, static_cast<float>(SEL::kMaxDepth - 1), ""},
        {"1" + repeat("*1", SEL::kMaxDepth - 2), 0, 1.0f, ""},
        {repeat("abs(", SEL::kMaxDepth / 2 - 1) + "3" + repeat(")", SEL::kMaxDepth / 2 - 1), 0, 3.0f, ""},
        // errors
        {"a < b", 0, 0, "SEL Parser expected '=' got  "},
        {"1 <", 0, 0, "SEL Parser expected '=' got "},
        {"1 <x", 0, 0, "SEL Parser expected '=' got x"},
        {"1 # 2", 0, 0, "SEL Parser got unknown token #"},
        {"a_b", 0, 0, "SEL Parser got unknown token _"},
        {"if 1 then 2 endif", 0, 0, "SEL Parser expected 'else' but got 'endif'"},
        {"if 1 else 2 endif", 0, 0, "SEL Parser expected 'then' but got 'else'"},
        {"if 1 then 2 else 3", 0, 0, "SEL Parser expected 'endif' but got ''"},
        {"sin(1", 0, 0, "SEL Parser expected ')' but got ''"},
        {"1" + repeat("+1", SEL::kMaxDepth - 1), 0, 0, deep},
        {repeat("sin(", 100000), 0, 0, deep},
        {repeat("(", 100000), 0, 0, deep},
        {repeat("if ", 100000), 0, 0, deep},
        {repeat("1+", 100000), 0, 0, deep},
        {repeat("1^", 100000), 0, 0, deep},
    };
    for (const auto& c : cases) {
        // Some texts are 100000 characters long, so failure messages show only the first 40.
        const std::string shown = c.text.substr(0, 40);
        try {
            // The value is compared with exact equality. Expected floats are therefore written as
            // the same float arithmetic, for example 3.1415927f * 57.2957763671875f for deg(pi).
            const float value = evaluate(c.text, c.time);
            EXPECT_TRUE(c.error.empty()) << "no error for: " << shown;
            EXPECT_EQ(value, c.expected) << "text: " << shown;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.error) << "text: " << shown;
        }
    }
}

// A fresh SEL evaluates to 0. After "time + 1" is parsed, neither an empty parse nor a failed one
// replaces the tree or the source: time 3 still gives 4.
TEST_F(SELTest, FailedOrEmptyParseKeepsTheTree)
{
    SEL sel;
    EXPECT_EQ(sel.evaluate(3.0f), 0.0f);
    sel.parse("time + 1");
    sel.parse("");
    EXPECT_EQ(sel.evaluate(3.0f), 4.0f);
    EXPECT_THROW(sel.parse("time #"), std::runtime_error);
    EXPECT_EQ(sel.evaluate(3.0f), 4.0f);
    EXPECT_EQ(sel.getSource(), "time + 1");
}

TEST_F(SELTest, StreamHoldsModeAndSource)
{
    // This fixture does not register creators, so this test does it for Core::read and destroys
    // the registry at its end.
    registerCoreCreators();
    // The layout is class name "SEL", mode 2, then the source. combine(4, 3) gives 6, which is 4
    // times 1.5, the text's value at time 3. This fits mode 2 multiplying, as in VariableTest.
    const std::string bytes = ByteWriter().str("SEL").u32(2).str("time / 2").data();
    std::istringstream in(bytes);
    Ref<Function> f = Core::read<Function>(in);
    EXPECT_EQ(f->getMode(), 2u);
    EXPECT_EQ(f->evaluate(3.0f), 1.5f);
    EXPECT_EQ(f->combine(4.0f, 3.0f), 6.0f);
    std::ostringstream out;
    Core::write(out, f);
    // Writing the function reproduces the input bytes exactly.
    EXPECT_EQ(out.str(), bytes);

    // The source is parsed during the read, so "1 < 2" fails the whole read.
    std::istringstream bad(ByteWriter().str("SEL").u32(0).str("1 < 2").data());
    EXPECT_THROW(Core::read<Function>(bad), std::runtime_error);
    CreatorRegistry::destroy();
}

} // namespace

// Feeds the expression parser random and mutated texts: whatever the text,
// parsing ends in a tree or in std::runtime_error, and a tree evaluates.
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/ObjectIO.h"
#include "core/SEL.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Core;

namespace {

// Seed texts for the mutation test: valid expressions, nested ifs, a long chain of built-ins,
// unknown names and a trailing incomplete exponent. kSeeds[1] is also the source stored in the
// serialized stream test.
const std::vector<std::string> kSeeds = {
    "time * 2",
    "if time <= 2 then sin(time * pi) else fft(3.6) * 0.5 endif",
    "10 - 4 - 3 + 2 ^ 3 ^ 2 % 7 / 1e-3",
    "abs(floor(ceil(sqrt(exp(log(deg(rad(asin(acos(atan(tan(cos(time)))))))))))))",
    "if if 1 then 0 else 1 endif then e else zero endif <= .5",
    "default(unknown(x1)) + 7e-",
};

// Token fragments that are joined or spliced into texts. They include "#", which the parser
// rejects as an unknown token, so random joins reach both the accept and the reject paths.
const std::vector<std::string> kPieces = {
    "if ", " then ", " else ", " endif ", "(", ")", "+", "-", "*", "/", "^", "%", "<=", "<", "time",
    "pi", "e", "zero", "sin(", "fft(", "1", "2.5", ".", "e-", "1e", "9e9", " ", "\t", "#", "x",
};

class SELFuzzTest : public ::testing::Test {
protected:
    // The stream test's Core::read looks up the "SEL" class here. TearDown destroys the registry
    // so the next test starts from a fresh one.
    void SetUp() override { registerCoreCreators(); }
    void TearDown() override { CreatorRegistry::destroy(); }

    // Parses and evaluates; only std::runtime_error may leave the parser.
    void check(const std::string& text)
    {
        SEL sel;
        try {
            // Only std::runtime_error is caught, so any other exception escapes and fails the
            // test.
            sel.parse(text);
        } catch (const std::runtime_error&) {
            ++rejected;
            return;
        }
        // The times include a negative value and one near the float limit. The results are
        // discarded; only returning without a crash is checked.
        for (float t : {0.0f, 1.5f, -3.0f, 1e30f})
            (void)sel.evaluate(t);
        ++accepted;
    }

    // A fixed seed makes every run generate the same texts, so a failure can be reproduced.
    std::mt19937 rng{12345};
    int accepted = 0;
    int rejected = 0;

    // Returns a value in 0..n-1. Every caller passes n of at least 1: sizes are taken plus one, or
    // after a non-empty check.
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
    char anyByte() { return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)); }
};

TEST_F(SELFuzzTest, RandomTokenSequences)
{
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Between 0 and 39 pieces, so the empty text is also checked.
        const size_t n = below(40);
        for (size_t k = 0; k < n; ++k)
            text += kPieces[below(kPieces.size())];
        check(text);
    }
    // Both counters must move, which shows the generator reaches acceptance and rejection alike.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}

TEST_F(SELFuzzTest, MutatedSeedsAndRandomBytes)
{
    for (int i = 0; i < 20000; ++i) {
        std::string text = kSeeds[below(kSeeds.size())];
        const size_t edits = 1 + below(6);
        for (size_t k = 0; k < edits; ++k) {
            // at may equal the size, so an insertion can land at the end. Erasing and replacing
            // therefore check that at lies inside the text.
            const size_t at = below(text.size() + 1);
            switch (below(4)) {
            case 0:
                text.insert(at, 1, anyByte());
                break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1 + below(4));
                break;
            case 2:
                if (at < text.size())
                    text[at] = anyByte();
                break;
            default:
                text.insert(at, kPieces[below(kPieces.size())]);
                break;
            }
        }
        check(text);
        // 0 to 29 random bytes, which may include NUL and high bytes.
        std::string bytes(below(30), '\0');
        for (char& c : bytes)
            c = anyByte();
        check(bytes);
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}

TEST_F(SELFuzzTest, TruncatedAndCorruptStreams)
{
    // A serialized SEL function: class name, mode 1 and source. Prefixes of every length from
    // empty to full are read, and half of them get one byte overwritten.
    const std::string stream = TestSupport::ByteWriter().str("SEL").u32(1).str(kSeeds[1]).data();
    for (int i = 0; i < 5000; ++i) {
        std::string bytes = stream.substr(0, below(stream.size() + 1));
        if (!bytes.empty() && below(2))
            bytes[below(bytes.size())] = anyByte();
        std::istringstream in(bytes);
        try {
            // A failed read must throw std::runtime_error. A successful one must yield a function
            // that evaluates.
            Ref<Function> f = Core::read<Function>(in);
            (void)f->evaluate(2.0f);
        } catch (const std::runtime_error&) {
        }
    }
}

} // namespace

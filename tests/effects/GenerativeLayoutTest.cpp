// The creation rays, creation quads and blocks effects without a GL context:
// how many pieces `prepare` makes, the limit on them, and every field of the
// pieces against a model of the rules written out here in single precision,
// fed by its own copy of the program's generator.
#include "EffectTable.h"
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "effects/BlocksEffect.h"
#include "effects/CreationQuadsEffect.h"
#include "effects/CreationRaysEffect.h"
#include "effects/EffectCreators.h"
#include "examples/Parameters.h"
#include "math/MathCreators.h"
#include "math/Random.h"
#include "support/Floats.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::Ref;
using Records = std::vector<std::vector<float>>;

using TestSupport::kNaN;
using TestSupport::kInf;

// The program's generator: state = state x 214013 + 2531011, bits 16 to 30,
// divided by 32767 and rounded to single precision.
class ModelRandom {
public:
    // Multiplies the state by 214013, adds 2531011 (wrapping modulo 2^32), then keeps 15 bits. The
    // result is divided by 32767 in double and rounded to float, so values run from 0 to 1
    // inclusive.
    float next01()
    {
        state = state * 214013u + 2531011u;
        return static_cast<float>(static_cast<int>((state >> 16) & 32767u) / 32767.0);
    }
    // Performs the same step as next01 but returns the raw 15-bit value, 0..32767, which the tests
    // compare with Math::random.
    int next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 32767u);
    }

private:
    // The state starts at 1, matching the Math::seedRandom(1) call in expectModel.
    uint32_t state = 1;
};

float floatAt(const EFX::Node& node, const char* key, float time)
{
    Core::FloatValue v;
    node.getValue(key, time, &v);
    return v.value;
}

// The product and its ceiling stay in float. For example, 3..4 at 2.5 gives ceil(2.5) = 3. A NaN,
// zero or negative product fails the `> 0` test and gives 0.
int32_t modelCount(float start, float end, float frequency)
{
    const float product = (end - start) * frequency;
    const float count = std::ceil(product);
    return count > 0.0f ? static_cast<int32_t>(count) : 0;
}

// One birth of an emitter: its time, the variables there and the six draws.
struct ModelBirth {
    float time, x, y, size, duration, radius;
    float cosine, sine;
};

// The frequency is read at time 0, not at the interval's start. Births are evenly spaced as t0 +
// length x i / n; 0..2 s with n = 10 gives 0, 0.2, ..., 1.8.
std::vector<ModelBirth> modelBirths(const EFX::Node& effect, ModelRandom& random)
{
    const float t0 = effect.getInterval().start;
    const float length = effect.getInterval().end - t0;
    const int32_t n = modelCount(t0, effect.getInterval().end, floatAt(effect, "Frequency", 0.0f));
    std::vector<ModelBirth> births;
    for (int32_t i = 0; i < n; ++i) {
        ModelBirth b{};
        b.time = t0 + length * (static_cast<float>(i) / static_cast<float>(n));
        Core::Vector2Value position;
        effect.getValue("Position", b.time, &position);
        b.size = floatAt(effect, "Size", b.time);
        b.duration = floatAt(effect, "Duration", b.time);
        b.radius = floatAt(effect, "Radius", b.time);
        const float jitter = floatAt(effect, "Randomness", b.time);
        // The 0.01 floor is applied before the duration jitter, so the jitter can still take the
        // result below 0.01.
        if (b.duration < 0.01f)
            b.duration = 0.01f;
        // The six draws must come in this order: angle, x, y, size, duration, radius. Any change
        // shifts every later value, and the model would then miss bit for bit.
        const float angle = random.next01() * static_cast<float>(2.0 * 3.14159265358979323846);
        b.cosine = std::cos(angle);
        b.sine = std::sin(angle);
        b.x = position.x + (random.next01() - 0.5f) * jitter;
        b.y = position.y + (random.next01() - 0.5f) * jitter;
        b.size = b.size + (random.next01() - 0.5f) * jitter;
        // The duration jitter is a tenth of the others. With Randomness 0.4 it stays within
        // +/-0.02.
        b.duration = b.duration + (random.next01() - 0.5f) * jitter * 0.1f;
        b.radius = b.radius + (random.next01() - 0.5f) * jitter;
        births.push_back(b);
    }
    return births;
}

// A vector through the rotation matrix with rows (c, s, 0), (-s, c, 0).
void turn(const ModelBirth& b, float x, float y, float& outX, float& outY)
{
    // Adding +0.0f turns a negative zero into +0. The records are compared bit for bit, so the
    // model must match the program's sign of zero.
    outX = b.cosine * x + b.sine * y + 0.0f;
    outY = -b.sine * x + b.cosine * y + 0.0f;
}

void normalise(float& x, float& y)
{
    const float sum = x * x + y * y;
    // A zero vector is left as it is rather than divided by a zero length.
    if (sum != 0.0f) {
        const float length = std::sqrt(sum);
        x = x / length;
        y = y / length;
    }
}

// start, end, texStart, texEnd, size, birthTime, duration.
Records modelRays(const EFX::Node& effect, ModelRandom& random)
{
    // Each ray has length radius along the turned x axis and is centred on the jittered position.
    // Its texture coordinates equal its positions. With angle 0, radius 0.6 and centre 0.5, it
    // runs from 0.2 to 0.8.
    Records rays;
    for (const ModelBirth& b : modelBirths(effect, random)) {
        float ux, uy;
        turn(b, 1.0f, 0.0f, ux, uy);
        const float ox = ux * b.radius, oy = uy * b.radius;
        const float sx = b.x - 0.5f * ox, sy = b.y - 0.5f * oy;
        const float ex = sx + ox, ey = sy + oy;
        rays.push_back({sx, sy, ex, ey, sx, sy, ex, ey, b.size, b.time, b.duration});
    }
    return rays;
}

// start, end, four corners, four texture coordinates, size, birthTime, duration.
Records modelQuads(const EFX::Node& effect, ModelRandom& random)
{
    // Start sits half a radius back along u, and end = start + radius x u. The corners are offsets
    // of +/-size/2 along u and v. With u = (1, 0), v = (0, 1) and size 0.2, they are (-0.1, 0.1),
    // (0.1, 0.1), (0.1, -0.1), (-0.1, -0.1).
    Records quads;
    for (const ModelBirth& b : modelBirths(effect, random)) {
        float ux, uy, vx, vy;
        turn(b, 1.0f, 0.0f, ux, uy);
        turn(b, 0.0f, 1.0f, vx, vy);
        normalise(ux, uy);
        normalise(vx, vy);
        const float half = 0.5f * b.radius;
        const float sx = b.x - half * ux, sy = b.y - half * uy;
        const float h = 0.5f * b.size;
        const float corners[4][2] = {{h * (vx - ux), h * (vy - uy)}, {h * (ux + vx), h * (uy + vy)},
            {h * (ux - vx), h * (uy - vy)}, {h * (-ux - vx), h * (-uy - vy)}};
        std::vector<float> q = {sx, sy, sx + b.radius * ux, sy + b.radius * uy};
        for (const auto& c : corners)
            q.insert(q.end(), {c[0], c[1]});
        for (const auto& c : corners)
            q.insert(q.end(), {sx + c[0], sy + c[1]});
        q.insert(q.end(), {b.size, b.time, b.duration});
        quads.push_back(q);
    }
    return quads;
}

// center, four texture coordinates, angle, distance; row by row.
Records modelBlocks(const EFX::Node& effect, ModelRandom& random)
{
    // Rows, Cols, Distance, Angle and Randomness are read once, at time 0. Zero or negative counts
    // make the loops run no times, so no draws are taken.
    Core::IntegerValue rows, cols;
    effect.getValue("Rows", 0.0f, &rows);
    effect.getValue("Cols", 0.0f, &cols);
    const float distance = floatAt(effect, "Distance", 0.0f);
    const float angle = floatAt(effect, "Angle", 0.0f);
    const float jitter = floatAt(effect, "Randomness", 0.0f);
    const float w = 1.0f / static_cast<float>(cols.value);
    const float h = 1.0f / static_cast<float>(rows.value);
    Records blocks;
    for (int32_t i = 0; i < rows.value; ++i)
        for (int32_t j = 0; j < cols.value; ++j) {
            const float x0 = static_cast<float>(j) / static_cast<float>(cols.value);
            const float y0 = static_cast<float>(i) / static_cast<float>(rows.value);
            const float x1 = x0 + w, y1 = y0 + h;
            // Each block takes two draws in row-major order, distance then angle. Randomness 1
            // makes the angle factor 0, and Randomness 0 keeps the distance at exactly Distance.
            const float d = (1.0f + random.next01() * jitter) * distance;
            const float a = random.next01() * angle * (1.0f - jitter);
            // The texture corners are in the order (x1, y0), (x0, y0), (x0, y1), (x1, y1).
            blocks.push_back({x0 + 0.5f * w, y0 + 0.5f * h, x1, y0, x0, y0, x0, y1, x1, y1, a, d});
        }
    return blocks;
}

// Flattens each piece into the field order that modelRays uses, so both sides can be compared
// field by field.
Records fields(const std::vector<EFX::CreationRaysEffect::Ray>& rays)
{
    Records out;
    for (const auto& r : rays)
        out.push_back({r.start.x, r.start.y, r.end.x, r.end.y, r.texStart.x, r.texStart.y, r.texEnd.x, r.texEnd.y,
            r.size, r.birthTime, r.duration});
    return out;
}

Records fields(const std::vector<EFX::CreationQuadsEffect::Quad>& quads)
{
    Records out;
    for (const auto& q : quads) {
        std::vector<float> f = {q.start.x, q.start.y, q.end.x, q.end.y};
        for (const auto& c : q.corners)
            f.insert(f.end(), {c.x, c.y});
        for (const auto& t : q.texCoords)
            f.insert(f.end(), {t.x, t.y});
        f.insert(f.end(), {q.size, q.birthTime, q.duration});
        out.push_back(f);
    }
    return out;
}

Records fields(const std::vector<EFX::BlocksEffect::Block>& blocks)
{
    Records out;
    for (const auto& b : blocks) {
        std::vector<float> f = {b.center.x, b.center.y};
        for (const auto& t : b.texCoords)
            f.insert(f.end(), {t.x, t.y});
        f.insert(f.end(), {b.angle, b.distance});
        out.push_back(f);
    }
    return out;
}

// Comparing bit patterns lets a NaN match a NaN with the same bits and tells -0 from +0. The first
// mismatch stops the comparison.
void expectBitwiseEqual(const Records& got, const Records& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size());
        for (size_t k = 0; k < got[i].size(); ++k)
            ASSERT_EQ(std::bit_cast<uint32_t>(got[i][k]), std::bit_cast<uint32_t>(want[i][k]))
                << "record " << i << " field " << k << ": " << got[i][k] << " against " << want[i][k];
    }
}

Records records(const EFX::CreationRaysEffect& e) { return fields(e.getRays()); }
Records records(const EFX::CreationQuadsEffect& e) { return fields(e.getQuads()); }
Records records(const EFX::BlocksEffect& e) { return fields(e.getBlocks()); }

class GenerativeTest : public EffectTable::RegisteredEffects {
protected:

    // Seeds both generators with 1, prepares twice as loading does, and
    // checks each population and the generator's next value against the
    // model.
    template <class Effect>
    void expectModel(Effect& effect, const std::function<Records(const EFX::Node&, ModelRandom&)>& model)
    {
        // Seeding happens after the caller's setup, so draws made by earlier notifies do not
        // count. The model's generator keeps running across both rounds, so the second population
        // must come from the continued sequence.
        Math::seedRandom(1);
        ModelRandom random;
        for (int round = 0; round < 2; ++round) {
            effect.prepare();
            SCOPED_TRACE("prepare " + std::to_string(round + 1));
            expectBitwiseEqual(records(effect), model(effect, random));
        }
        // If the program's next value equals the model's, both took exactly the same number of
        // draws.
        EXPECT_EQ(Math::random(), random.next()) << "draws added or lost";
    }
};

TEST_F(GenerativeTest, ModelGeneratorIsTheProgramsOne)
{
    ModelRandom random;
    // These are the first five raw values from state 1, computed with the formula in next().
    for (int want : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(random.next(), want);
}

struct CountCase {
    float start, end, frequency;
    size_t pieces;
};

TEST_F(GenerativeTest, EmitterCountIsTheSinglePrecisionCeiling)
{
    const CountCase cases[] = {
        {0.0f, 2.0f, 5.0f, 10},
        {3.0f, 4.0f, 2.5f, 3},
        {0.1f, 0.4f, 10.0f, 3}, // the product in double precision would give 4
        {0.0f, 0.001f, 1.0f, 1},
        {1.0f, 1.0f, 5.0f, 0},
        {0.0f, 2.0f, 0.0f, 0},
        {0.0f, 2.0f, -5.0f, 0},
        {2.0f, 1.0f, 5.0f, 0},
        {0.0f, 2.0f, kNaN, 0},
        {kNaN, 2.0f, 5.0f, 0},
    };
    // No explicit prepare is called: setting Frequency prepares through its notify. The first
    // birth must be at the interval start and the last strictly before its end.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " .. " + std::to_string(c.end) + " at " + std::to_string(c.frequency));
        ASSERT_EQ(static_cast<size_t>(modelCount(c.start, c.end, c.frequency)), c.pieces);
        EFX::CreationRaysEffect rays;
        EFX::CreationQuadsEffect quads;
        for (EFX::EmitterEffect* e : {static_cast<EFX::EmitterEffect*>(&rays), static_cast<EFX::EmitterEffect*>(&quads)}) {
            e->setInterval({c.start, c.end});
            Example::setFloat(*e, "Frequency", c.frequency);
        }
        EXPECT_EQ(rays.getRays().size(), c.pieces);
        EXPECT_EQ(quads.getQuads().size(), c.pieces);
        if (c.pieces > 0) {
            EXPECT_EQ(rays.getRays().front().birthTime, c.start);
            EXPECT_LT(rays.getRays().back().birthTime, c.end);
        }
    }
}

// Above 2^20 pieces, counts beyond 32 bits and infinite ones included,
// `prepare` ends with an error that names the class, the node, the variable
// and its value, and leaves no pieces.
TEST_F(GenerativeTest, CountsAboveTheLimitEndPrepare)
{
    const struct {
        float start, end, frequency;
        const char* value;
    } emitters[] = {
        {0.0f, 1.0f, 1048577.0f, "Frequency 1.04858e+06 over 1 s gives 1048577 items"},
        {0.0f, 2.0f, 4294967296.0f, "gives 8589934592 items"},
        {0.0f, 1.0f, kInf, "Frequency inf over 1 s gives inf items"},
        {-kInf, 0.0f, 1.0f, "over inf s"},
    };
    for (const auto& c : emitters) {
        EFX::CreationQuadsEffect quads;
        quads.setName("burst");
        quads.setInterval({0.0f, 1.0f});
        Example::setFloat(quads, "Frequency", 1.0f);
        // Confirms a population exists before the failing prepare, so the emptiness check below
        // shows the error clears it.
        ASSERT_EQ(quads.getQuads().size(), 1u);
        quads.setInterval({c.start, c.end});
        // Turning off the notify keeps setFloat from preparing and throwing on its own, so the
        // exception comes from the explicit prepare.
        Example::variable<Core::FloatVariable>(quads, "Frequency").setNotify(0);
        Example::setFloat(quads, "Frequency", c.frequency);
        try {
            quads.prepare();
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("EFX::CreationQuadsEffect \"burst\": Frequency"), std::string::npos) << text;
            EXPECT_NE(text.find(c.value), std::string::npos) << text;
            EXPECT_NE(text.find("more than the limit of 1048576"), std::string::npos) << text;
        }
        EXPECT_TRUE(quads.getQuads().empty());
    }
    EFX::CreationRaysEffect rays;
    rays.setInterval({0.0f, 1.0f});
    // With the notify still on, setting the value prepares at once and the error escapes from
    // setFloat.
    EXPECT_THROW(Example::setFloat(rays, "Frequency", 2e9f), std::runtime_error); // prepared by the notify

    // In 32 bits 65536 x 65537 wraps to 65536 and (2^31 - 128)^2 to 16384
    // (2^31 - 128 is the largest count that an integer variable evaluates to).
    const int32_t grids[][2] = {{1024, 1025}, {65536, 65537}, {2147483520, 2147483520}};
    for (const auto& g : grids) {
        EFX::BlocksEffect blocks;
        blocks.setName("grid");
        Example::variable<Core::IntegerVariable>(blocks, "Rows").setNotify(0);
        Example::variable<Core::IntegerVariable>(blocks, "Cols").setNotify(0);
        Example::setInteger(blocks, "Rows", g[0]);
        Example::setInteger(blocks, "Cols", g[1]);
        // The message must carry the 64-bit product, not the wrapped 32-bit count.
        const std::string want = "EFX::BlocksEffect \"grid\": Rows x Cols " + std::to_string(g[0]) + " x " +
                                 std::to_string(g[1]) + " gives " + std::to_string(int64_t{g[0]} * g[1]) +
                                 " items, more than the limit of 1048576";
        try {
            blocks.prepare();
            ADD_FAILURE() << "no error for " << want;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), want);
        }
        EXPECT_TRUE(blocks.getBlocks().empty());
    }
    // Exactly 1024 x 1024 equals the limit and is accepted.
    EFX::BlocksEffect full;
    Example::setInteger(full, "Rows", 1024);
    Example::setInteger(full, "Cols", 1024);
    EXPECT_EQ(full.getBlocks().size(), 1048576u);
}

// A named setup for an emitter: the interval, followed by variable settings that run after
// setInterval.
struct EmitterSettings {
    const char* name;
    float start, end;
    std::function<void(EFX::Node&)> set;
};

const EmitterSettings kEmitterSettings[] = {
    {"defaults over two seconds", 0.0f, 2.0f, [](EFX::Node&) {}},
    {"no randomness", 0.25f, 1.25f,
        [](EFX::Node& e) {
            Example::setFloat(e, "Randomness", 0.0f);
            Example::setFloat(e, "Frequency", 7.0f);
        }},
    {"animated position and size", 0.5f, 2.5f,
        [](EFX::Node& e) {
            Example::animate<Core::Vector2Variable>(e, "Position", "time * 0.1", 0);
            Example::animate<Core::Vector2Variable>(e, "Position", "0 - time * 0.2", 1);
            Example::keyframes(e, "Size", {{0.0f, 0.05f}, {3.0f, 0.4f}});
            Example::keyframes(e, "Duration", {{0.0f, 0.001f}, {2.0f, 1.5f}});
            Example::setFloat(e, "Frequency", 9.5f);
        }},
    {"wild randomness, durations below the floor", 1.0f, 1.6f,
        [](EFX::Node& e) {
            Example::setFloat(e, "Randomness", 3.0f);
            // A Duration of 0 is raised to the 0.01 floor. Jitter of 3 x 0.1 x (r - 0.5) then
            // moves it up to 0.15 either side.
            Example::setFloat(e, "Duration", 0.0f);
            Example::setFloat(e, "Frequency", 20.0f);
        }},
    {"negative size, radius and randomness", -3.0f, -1.0f,
        [](EFX::Node& e) {
            Example::setFloat(e, "Size", -0.1f);
            Example::setFloat(e, "Radius", -0.3f);
            Example::setFloat(e, "Randomness", -0.5f);
            Example::setVector2(e, "Position", 0.1f, 0.9f);
        }},
};

TEST_F(GenerativeTest, RaysAndQuadsMatchTheModel)
{
    for (const auto& s : kEmitterSettings) {
        SCOPED_TRACE(s.name);
        // Each effect is prepared through its notifies during setup. expectModel then reseeds and
        // checks two further prepares, and the population must not be empty.
        const auto check = [&](auto& effect, const auto& model) {
            effect.setInterval({s.start, s.end});
            s.set(effect);
            expectModel(effect, model);
            EXPECT_FALSE(records(effect).empty());
        };
        EFX::CreationRaysEffect rays;
        check(rays, modelRays);
        EFX::CreationQuadsEffect quads;
        check(quads, modelQuads);
    }
}

TEST_F(GenerativeTest, BlocksMatchTheModel)
{
    const struct {
        int32_t rows, cols;
        float distance, angle, randomness;
        size_t blocks;
    } cases[] = {
        {16, 16, 1.0f, 360.0f, 0.1f, 256},
        {3, 5, 0.7f, 90.0f, 0.0f, 15},
        {4, 2, 1.0f, 360.0f, 1.0f, 8},
        {7, 3, -0.4f, -45.0f, 0.35f, 21},
        {1, 1, 2.0f, 30.0f, 5.0f, 1},
        {0, 5, 1.0f, 360.0f, 0.1f, 0},
        {-2, 5, 1.0f, 360.0f, 0.1f, 0}, // one negative count: no blocks and no draws
        {5, -2, 1.0f, 360.0f, 0.1f, 0},
        {-2, -3, 1.0f, 360.0f, 0.1f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        EFX::BlocksEffect blocks;
        Example::setInteger(blocks, "Rows", c.rows);
        Example::setInteger(blocks, "Cols", c.cols);
        Example::setFloat(blocks, "Distance", c.distance);
        Example::setFloat(blocks, "Angle", c.angle);
        Example::setFloat(blocks, "Randomness", c.randomness);
        expectModel(blocks, modelBlocks);
        EXPECT_EQ(blocks.getBlocks().size(), c.blocks);
        if (c.blocks > 0) {
            // The half block size is half of one cell: 0.5 x (1 / Cols) across and 0.5 x (1 /
            // Rows) down.
            EXPECT_EQ(blocks.getHalfBlockSize().x, 0.5f * (1.0f / static_cast<float>(c.cols)));
            EXPECT_EQ(blocks.getHalfBlockSize().y, 0.5f * (1.0f / static_cast<float>(c.rows)));
        }
    }
    // With the default 16 x 16 grid the half size is 1/32 in both directions.
    EFX::BlocksEffect sixteen;
    sixteen.prepare();
    EXPECT_EQ(sixteen.getHalfBlockSize().x, 1.0f / 32.0f);
    EXPECT_EQ(sixteen.getHalfBlockSize().y, 1.0f / 32.0f);
}

// Randomness 1 spreads the distances over [Distance, 2 x Distance] with no
// turn; Randomness 0 keeps every distance at Distance.
TEST_F(GenerativeTest, BlockRandomnessBounds)
{
    for (float randomness : {0.0f, 1.0f}) {
        EFX::BlocksEffect blocks;
        Example::setFloat(blocks, "Distance", 0.5f);
        Example::setFloat(blocks, "Randomness", randomness);
        // The blocks are prepared through the notifies of the setFloat calls, with the default
        // grid and Angle 360.
        for (const auto& b : blocks.getBlocks()) {
            EXPECT_GE(b.distance, 0.5f);
            EXPECT_LE(b.distance, randomness == 0.0f ? 0.5f : 1.0f);
            if (randomness == 1.0f) {
                EXPECT_EQ(b.angle, 0.0f);
            } else {
                EXPECT_LE(b.angle, 360.0f);
            }
        }
    }
}

// Every `prepare` draws anew, even after a change of a variable that it does
// not read.
TEST_F(GenerativeTest, EveryPrepareDrawsANewPopulation)
{
    EFX::CreationRaysEffect rays;
    rays.setInterval({0.0f, 2.0f});
    rays.prepare();
    const Records before = records(rays);
    // Color's notify prepares again while the generator keeps running, so the same number of
    // pieces comes out with different values.
    Example::setVector4(rays, "Color", 1.0f, 0.0f, 0.0f, 1.0f); // notify: prepared again
    ASSERT_EQ(records(rays).size(), before.size());
    EXPECT_NE(records(rays), before);
}

// A variable of another kind under a key counts as missing: the effect's own
// default stands.
TEST_F(GenerativeTest, VariablesOfAnotherKindCountAsMissing)
{
    EFX::CreationRaysEffect rays;
    rays.setInterval({0.0f, 2.0f});
    // Replacing these keys with a string or integer variable makes the float lookups fail, so the
    // built-in defaults apply: 5 per second, Randomness 0.4 and Duration 0.4.
    rays.addVariable("Frequency", Ref<Core::Variable>(new Core::StringVariable), "ray frequency");
    rays.addVariable("Randomness", Ref<Core::Variable>(new Core::StringVariable), "randomness");
    rays.addVariable("Duration", Ref<Core::Variable>(new Core::IntegerVariable), "ray duration");
    rays.prepare();
    ASSERT_EQ(rays.getRays().size(), 10u); // 2 s at 5 per second
    for (const auto& r : rays.getRays())
        EXPECT_NEAR(r.duration, 0.4f, 0.4f * 0.1f * 0.5f + 1e-6f);

    EFX::BlocksEffect blocks;
    // A float Rows counts as missing, so the default 16 x 16 = 256 blocks stand. With Randomness
    // 0, the default Distance 1 is kept exactly.
    blocks.addVariable("Rows", Ref<Core::Variable>(new Core::FloatVariable), "mesh resolution");
    blocks.addVariable("Distance", Ref<Core::Variable>(new Core::StringVariable), "distance");
    Example::setFloat(blocks, "Randomness", 0.0f);
    EXPECT_EQ(blocks.getBlocks().size(), 256u);
    for (const auto& b : blocks.getBlocks())
        EXPECT_EQ(b.distance, 1.0f);
}

TEST_F(GenerativeTest, BadValuesPrepareWithinBounds)
{
    const std::pair<const char*, float> values[] = {
        {"Randomness", 1e30f}, {"Randomness", -1e30f}, {"Randomness", kNaN}, {"Duration", kNaN},
        {"Duration", -1e30f}, {"Radius", kInf}, {"Size", kNaN}, {"Position", kNaN},
    };
    // Whatever the bad value, the count depends only on the default frequency and the interval: 5
    // per second over 1 s is 5 pieces.
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(std::string(key) + " " + std::to_string(value));
        EFX::CreationRaysEffect rays;
        EFX::CreationQuadsEffect quads;
        for (EFX::EmitterEffect* e : {static_cast<EFX::EmitterEffect*>(&rays), static_cast<EFX::EmitterEffect*>(&quads)}) {
            e->setInterval({0.0f, 1.0f});
            if (std::string(key) == "Position")
                Example::setVector2(*e, key, value, value);
            else
                Example::setFloat(*e, key, value);
        }
        EXPECT_EQ(rays.getRays().size(), 5u);
        EXPECT_EQ(quads.getQuads().size(), 5u);
    }
    for (const char* key : {"Distance", "Angle", "Randomness"}) {
        EFX::BlocksEffect blocks;
        Example::setFloat(blocks, key, kNaN);
        EXPECT_EQ(blocks.getBlocks().size(), 256u);
    }
}

TEST_F(GenerativeTest, FlightFromBirthToDeath)
{
    const Math::Vector2 start{0.2f, 0.4f}, end{0.6f, 0.1f};
    const float birth = 1.0f, duration = 0.5f, alpha = 0.8f;
    // age = (time - birth) / duration, so 1.25 gives 0.5. The piece is alive from birth to birth +
    // duration, both ends included, and dead one float step outside either end.
    const struct {
        float time;
        bool alive;
        float age;
    } cases[] = {
        {birth, true, 0.0f},
        {1.25f, true, 0.5f},
        {1.4f, true, (1.4f - birth) / duration},
        {birth + duration, true, 1.0f},
        {std::nextafter(birth, 0.0f), false, 0.0f},
        {std::nextafter(birth + duration, 2.0f), false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const auto flight = EFX::flightAt(start, end, birth, duration, c.time, alpha);
        ASSERT_EQ(flight.has_value(), c.alive);
        if (!flight)
            continue;
        EXPECT_EQ(flight->age, c.age);
        EXPECT_EQ(flight->centre.x, start.x + (end.x - start.x) * c.age);
        EXPECT_EQ(flight->centre.y, start.y + (end.y - start.y) * c.age);
        EXPECT_EQ(flight->alpha, alpha * (1.0f - c.age));
    }
    // A zero duration is still alive at its birth time. A negative or NaN duration is never alive.
    EXPECT_EQ(EFX::flightAt(start, end, birth, 0.0f, birth, alpha).has_value(), true);
    EXPECT_FALSE(EFX::flightAt(start, end, birth, -0.01f, birth, alpha));
    EXPECT_FALSE(EFX::flightAt(start, end, birth, kNaN, birth, alpha));
}

TEST_F(GenerativeTest, VariablesFlagsAndRegistration)
{
    struct Expected {
        const char* key;
        const char* description;
        int flag1, notify, flag3;
        std::vector<float> value; // the default, as floats
    };
    // Checks that the variable count equals the table's size, then each variable's description,
    // flags, notify flag and default value.
    const auto check = [](EFX::Node& effect, std::initializer_list<Expected> table) {
        EXPECT_EQ(effect.getVariables().size(), table.size());
        for (const auto& e : table) {
            SCOPED_TRACE(e.key);
            auto v = effect.find(e.key);
            ASSERT_TRUE(v);
            EXPECT_EQ(v->getDescription(), e.description);
            EXPECT_EQ(v->getFlag1(), e.flag1);
            EXPECT_EQ(v->isNotify(), e.notify);
            EXPECT_EQ(v->getFlag3(), e.flag3);
            Core::FloatValue f;
            Core::IntegerValue i;
            Core::Vector2Value v2;
            Core::Vector4Value v4;
            Core::StringValue text;
            std::vector<float> got;
            // The size of the expected value selects the kind: 0 means a string that must be
            // empty, 1 an integer or a float, 2 a Vector2 and 4 a Vector4.
            switch (e.value.size()) {
            case 0:
                v->evaluate(0.0f, &text);
                EXPECT_EQ(text.value, "");
                break;
            case 1:
                v->evaluate(0.0f, &i);
                v->evaluate(0.0f, &f);
                got = {f.value + static_cast<float>(i.value)}; // one of them stays 0
                break;
            case 2:
                v->evaluate(0.0f, &v2);
                got = {v2.x, v2.y};
                break;
            default:
                v->evaluate(0.0f, &v4);
                got = {v4.x, v4.y, v4.z, v4.w};
            }
            if (!e.value.empty()) {
                EXPECT_EQ(got, e.value);
            }
        }
    };
    const std::vector<float> centre{0.5f, 0.5f}, white{1.0f, 1.0f, 1.0f, 1.0f};
    EFX::CreationRaysEffect rays;
    check(rays, {{"DrawMode", "drawing modes", 1, 1, 0, {1.0f}}, {"Position", "position", 0, 1, 0, centre},
                    {"Color", "RGBA Color", 0, 1, 0, white}, {"LineSize", "line size", 1, 0, 0, {1.0f}},
                    {"Size", "ray size", 0, 1, 0, {0.2f}}, {"Frequency", "ray frequency", 1, 1, 0, {5.0f}},
                    {"Duration", "ray duration", 0, 1, 0, {0.4f}}, {"Radius", "ray radius", 0, 1, 0, {0.6f}},
                    {"Randomness", "randomness", 0, 1, 0, {0.4f}}, {"Texture", "texture", 1, 1, 0, {}}});
    EFX::CreationQuadsEffect quads;
    check(quads, {{"DrawMode", "drawing modes", 1, 1, 0, {1.0f}}, {"Position", "position", 0, 1, 0, centre},
                     {"Color", "RGBA Color", 0, 1, 0, white}, {"Size", "ray size", 0, 1, 0, {0.2f}},
                     {"Frequency", "ray frequency", 1, 1, 0, {5.0f}}, {"Duration", "ray duration", 0, 1, 0, {0.4f}},
                     {"Radius", "ray radius", 0, 1, 0, {0.6f}}, {"Randomness", "randomness", 0, 1, 0, {0.4f}},
                     {"Texture", "texture", 1, 1, 0, {}}});
    EFX::BlocksEffect blocks;
    check(blocks, {{"DrawMode", "drawing modes", 1, 1, 0, {1.0f}}, {"Rows", "mesh resolution", 1, 1, 0, {16.0f}},
                      {"Cols", "mesh resolution", 1, 1, 0, {16.0f}}, {"Position", "position", 0, 1, 0, centre},
                      {"Distance", "distance", 1, 1, 0, {1.0f}}, {"Closure", "closure", 0, 0, 0, {0.1f}},
                      {"Randomness", "closure", 1, 1, 0, {0.1f}}, {"Angle", "angle", 1, 1, 0, {360.0f}},
                      {"Color", "RGBA Color", 0, 0, 0, white}, {"Texture", "texture", 1, 1, 0, {}},
                      {"Outline", "polygon outline", 0, 0, 0, {2.0f}}});

    // The registry must build each class from its name and map the type back to that name.
    auto& registry = Core::CreatorRegistry::instance();
    EXPECT_TRUE(Core::dynamicCast<EFX::CreationRaysEffect>(registry.create("CreationRaysEffect")));
    EXPECT_TRUE(Core::dynamicCast<EFX::CreationQuadsEffect>(registry.create("CreationQuadsEffect")));
    EXPECT_TRUE(Core::dynamicCast<EFX::BlocksEffect>(registry.create("BlocksEffect")));
    EXPECT_EQ(registry.nameOf(typeid(EFX::BlocksEffect)), "BlocksEffect");
}

} // namespace

// The knife explosion's shards without a display, against GEOS: convex,
// valid shards that tile the picture, each the square cut by the half-planes
// on its side of every knife; and the finishing draws against a model.
#include "effects/KnifeExplosionEffect.h"
#include "core/FloatVariable.h"
#include "effects/Libraries.h"
#include "examples/Parameters.h"
#include "image/PixelFormat.h"
#include "math/Functions.h"
#include "math/Random.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <list>
#include <memory>
#include <stdexcept>

namespace {

using Core::Ref;

// A knife's line in the picture, from a to b.
struct Knife {
    // For a knife from (0, -0.6) to (0, 0.6), side gives -1.2x, which is positive where x < 0.
    double ax, ay, bx, by;
    // Positive on the left of a to b (y down: the side the Part calls positive).
    double side(double x, double y) const { return (bx - ax) * (y - ay) - (by - ay) * (x - ax); }
};

// The knives that prepare draws for the seed: top to bottom, then left to right, alternating.
std::vector<Knife> knivesFor(uint32_t seed, int count)
{
    // Replays the draws the effect makes after Math::seedRandom(seed): two per knife, in knife
    // order.
    TestSupport::ModelRandom random{seed};
    std::vector<Knife> knives;
    for (int i = 0; i < count; ++i) {
        const double r1 = random.next01() - 0.5f;
        const double r2 = random.next01() - 0.5f;
        // Both offsets lie in [-0.5, 0.5] and the ends lie at ±0.6, so every knife crosses the
        // square from one edge to the opposite edge.
        knives.push_back(i % 2 == 0 ? Knife{r1, -0.6, r2, 0.6} : Knife{-0.6, r1, 0.6, r2});
    }
    return knives;
}

// GEOS through its reentrant C API, with owned geometries.
class Geos {
public:
    // Every Geometry is freed through a Deleter that holds this context, so all of them must be
    // destroyed before the Geos that made them.
    Geos() : context(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(context); }

    struct Deleter {
        GEOSContextHandle_t context;
        void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(context, g); }
    };
    using Geometry = std::unique_ptr<GEOSGeometry, Deleter>;

    Geometry own(GEOSGeometry* g) const { return Geometry(g, Deleter{context}); }

    using Points = std::vector<std::pair<double, double>>;

    Geometry polygon(const Points& points) const
    {
        // GEOS rings must be closed, so the sequence gets one extra coordinate and index
        // points.size() wraps to the first point; a four-point square becomes five coordinates.
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, static_cast<unsigned>(points.size() + 1), 2);
        for (size_t i = 0; i <= points.size(); ++i) {
            const auto& p = points[i % points.size()];
            GEOSCoordSeq_setXY_r(context, sequence, static_cast<unsigned>(i), p.first, p.second);
        }
        // The ring takes the sequence and the polygon takes the ring, so only the polygon is owned
        // here.
        return own(GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, sequence), nullptr, 0));
    }
    Geometry polygon(const EFX::KnifePiece& piece) const
    {
        Points points;
        for (const auto& v : piece.vertices)
            points.emplace_back(v.x, v.y);
        return polygon(points);
    }
    // The side of the knife's line that holds (x, y), as a large polygon.
    Geometry halfPlane(const Knife& k, double x, double y) const
    {
        // Builds a quadrilateral along the knife's line, extended ten lengths past each end and
        // offset ten lengths along the normal toward (x, y). Since every knife is at least 1.2
        // long, this covers the whole unit square on that side.
        const double dx = k.bx - k.ax, dy = k.by - k.ay;
        // A point exactly on the line counts as the negative side.
        const double sign = k.side(x, y) > 0 ? 1.0 : -1.0;
        const double nx = -dy * sign * 10, ny = dx * sign * 10;
        return polygon(Points{{k.ax - 10 * dx, k.ay - 10 * dy}, {k.bx + 10 * dx, k.by + 10 * dy},
            {k.bx + 10 * dx + nx, k.by + 10 * dy + ny}, {k.ax - 10 * dx + nx, k.ay - 10 * dy + ny}});
    }

    double area(const GEOSGeometry* g) const
    {
        double a = 0.0;
        GEOSArea_r(context, g, &a);
        return a;
    }
    bool valid(const GEOSGeometry* g) const { return GEOSisValid_r(context, g) == 1; }
    Geometry hull(const GEOSGeometry* g) const { return own(GEOSConvexHull_r(context, g)); }
    Geometry intersection(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        return own(GEOSIntersection_r(context, a, b));
    }
    Geometry symDifference(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        return own(GEOSSymDifference_r(context, a, b));
    }
    // The union of the geometries, which it takes.
    Geometry unionOf(std::vector<Geometry> parts) const
    {
        // The collection takes the released parts, so after this only the collection and the union
        // are owned.
        std::vector<GEOSGeometry*> raw;
        for (auto& p : parts)
            raw.push_back(p.release());
        Geometry all = own(GEOSGeom_createCollection_r(context, GEOS_GEOMETRYCOLLECTION, raw.data(),
            static_cast<unsigned>(raw.size())));
        // A unary union merges any overlaps, so its area falls below the sum of the parts' areas
        // whenever shards overlap.
        return own(GEOSUnaryUnion_r(context, all.get()));
    }

private:
    GEOSContextHandle_t context;
};

class KnifeExplosionTest : public TestSupport::EffectLibraries {
protected:
    void SetUp() override
    {
        EffectLibraries::SetUp();
        // Every prepared effect textures its shards with this 4×4 white picture.
        TestSupport::addPicture("pic", TestSupport::picture(4, 4, Img::RGB, [](int, int) { return 0xffffffu; }));
    }

    // The seed is set right before prepare because prepare draws both the knives and the finishing
    // values from Math::random. The name "cut" appears in the range error checked later.
    static Ref<EFX::KnifeExplosionEffect> prepared(int32_t knives, uint32_t seed, float randomness = 0.1f)
    {
        Ref<EFX::KnifeExplosionEffect> effect(new EFX::KnifeExplosionEffect);
        effect->setName("cut");
        Example::setInteger(*effect, "Knives", knives);
        Example::setFloat(*effect, "Randomness", randomness);
        Example::setString(*effect, "Texture", "pic");
        Math::seedRandom(seed);
        effect->prepare();
        return effect;
    }

    Geos geos;
};

TEST_F(KnifeExplosionTest, ShardsAreConvexAndTileTheSquareAsTheKnivesCutIt)
{
    const auto square = geos.polygon(Geos::Points{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}});
    // Covers eight seeds and knife counts from 0 to 16.
    for (uint32_t seed = 1; seed <= 8; ++seed)
        for (int knives = 0; knives <= 16; ++knives) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", knives " + std::to_string(knives));
            const auto effect = prepared(knives, seed);
            const auto cuts = knivesFor(seed, knives);
            double total = 0.0;
            std::vector<Geos::Geometry> shards;
            for (const EFX::KnifePiece& piece : effect->getPieces()) {
                ASSERT_GE(piece.vertices.size(), 3u);
                // The vertex mean of a convex shard lies inside it, so it picks the shard's side
                // of every knife for the reference.
                double cx = 0.0, cy = 0.0;
                for (const auto& v : piece.vertices) {
                    // The texture coordinates are the position shifted by half, mapping the square
                    // [-0.5, 0.5] onto [0, 1].
                    EXPECT_NEAR(v.u, v.x + 0.5f, 1e-6f);
                    EXPECT_NEAR(v.v, v.y + 0.5f, 1e-6f);
                    EXPECT_EQ(v.z, -5.0f);
                    cx += v.x / static_cast<double>(piece.vertices.size());
                    cy += v.y / static_cast<double>(piece.vertices.size());
                }
                auto shard = geos.polygon(piece);
                ASSERT_TRUE(geos.valid(shard.get()));
                const double area = geos.area(shard.get());
                // A convex polygon has the same area as its hull.
                EXPECT_NEAR(geos.area(geos.hull(shard.get()).get()), area, 1e-9); // convex
                total += area;

                // The square cut by every knife on the shard's side of it.
                auto reference = geos.intersection(square.get(), square.get());
                for (const Knife& k : cuts)
                    reference = geos.intersection(reference.get(), geos.halfPlane(k, cx, cy).get());
                // The symmetric difference is nearly empty only when the shard and the cut square
                // coincide up to rounding.
                EXPECT_LT(geos.area(geos.symDifference(reference.get(), shard.get()).get()), 1e-6);
                shards.push_back(std::move(shard));
            }
            // The parts add up to the square and overlap nowhere.
            EXPECT_NEAR(total, 1.0, 1e-5);
            // A total area of 1 together with a union of area 1 means the shards leave no gap and
            // overlap nowhere.
            EXPECT_NEAR(geos.area(geos.unionOf(std::move(shards)).get()), 1.0, 1e-5);
            if (knives == 0) {
                EXPECT_EQ(effect->getPieces().size(), 1u);
            }
        }
}

// The cutting walk as first written: every shard is replaced by its parts
// at the front of the list, a shard that no knife crosses by a copy.
std::list<std::vector<EFX::KnifeVertex>> referenceCut(const std::vector<Math::Plane>& planes)
{
    using Vertices = std::vector<EFX::KnifeVertex>;
    // Vertices are (x, y, z, u, v) on the square at z = -5, with u = x + 0.5 and v = y + 0.5.
    std::list<Vertices> shards{
        {{0.5f, 0.5f, -5.0f, 1.0f, 1.0f}, {-0.5f, 0.5f, -5.0f, 0.0f, 1.0f}, {-0.5f, -0.5f, -5.0f, 0.0f, 0.0f},
            {0.5f, -0.5f, -5.0f, 1.0f, 0.0f}}};
    for (const Math::Plane& pl : planes) {
        const auto s = [&](const EFX::KnifeVertex& v) { return pl.a * v.x + pl.b * v.y + pl.c * v.z + pl.d; };
        const auto sideOf = [&](const EFX::KnifeVertex& v) {
            const float d = s(v);
            // A plane value within 1e-6 of zero counts as on the plane.
            return std::fabs(d) < 1e-6f ? 0 : d < 0.0f ? -1 : 1;
        };
        // Parts are pushed in front of the iterator, so each knife visits only the shards that
        // existed before it.
        for (auto it = shards.begin(); it != shards.end();) {
            Vertices negative, positive;
            // The walk starts with the closing edge, from the last vertex to the first.
            const EFX::KnifeVertex* p = &it->back();
            for (const EFX::KnifeVertex& q : *it) {
                // A crossing point is added only for an edge whose ends lie strictly on opposite
                // sides; a vertex on the plane goes into both parts through the checks below.
                if (sideOf(q) != sideOf(*p) && sideOf(q) != 0 && sideOf(*p) != 0) {
                    // The denominator equals s(q) - s(p), so s(p) = -1 and s(q) = 3 give t = 0.25.
                    // The u and v coordinates are interpolated with the same t.
                    const float t = -s(*p) / (pl.a * (q.x - p->x) + pl.b * (q.y - p->y) + pl.c * (q.z - p->z));
                    const EFX::KnifeVertex cut{p->x + t * (q.x - p->x), p->y + t * (q.y - p->y),
                        p->z + t * (q.z - p->z), p->u + t * (q.u - p->u), p->v + t * (q.v - p->v)};
                    negative.push_back(cut);
                    positive.push_back(cut);
                }
                if (sideOf(q) <= 0)
                    negative.push_back(q);
                if (sideOf(q) >= 0)
                    positive.push_back(q);
                p = &q;
            }
            bool made = false;
            // The negative part is pushed first, so the positive part ends at the very front.
            // Parts with fewer than three vertices are dropped. An uncrossed shard yields one full
            // part that moves to the front.
            for (Vertices* part : {&negative, &positive})
                if (part->size() >= 3) {
                    shards.push_front(*part);
                    made = true;
                }
            it = made ? shards.erase(it) : std::next(it);
        }
    }
    return shards;
}

TEST_F(KnifeExplosionTest, ShardsComeInTheOrderOfTheFirstWalk)
{
    for (uint32_t seed : {1u, 8u, 31u})
        for (int knives : {1, 7, 24}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", knives " + std::to_string(knives));
            std::vector<Math::Plane> planes;
            // Each knife becomes an upright plane through its two ends and a point 5 below its
            // midpoint in z, so the plane's normal lies in the picture plane.
            for (const Knife& k : knivesFor(seed, knives)) {
                const Math::Vector3 a{static_cast<float>(k.ax), static_cast<float>(k.ay), -5.0f};
                const Math::Vector3 b{static_cast<float>(k.bx), static_cast<float>(k.by), -5.0f};
                planes.emplace_back();
                const Math::Vector3 m = Math::lerp(a, b, 0.5f);
                planes.back().setFromPoints(a, b, {m.x, m.y, m.z - 5.0f});
            }
            const auto reference = referenceCut(planes);
            const auto effect = prepared(knives, seed);
            ASSERT_EQ(effect->getPieces().size(), reference.size());
            auto want = reference.begin();
            for (const EFX::KnifePiece& piece : effect->getPieces()) {
                ASSERT_EQ(piece.vertices.size(), want->size());
                for (size_t i = 0; i < want->size(); ++i) {
                    const EFX::KnifeVertex &got = piece.vertices[i], &w = (*want)[i];
                    // The comparison is exact: the same shards, in the same order, vertex for
                    // vertex.
                    EXPECT_TRUE(got.x == w.x && got.y == w.y && got.z == w.z && got.u == w.u && got.v == w.v);
                }
                ++want;
            }
        }
}

TEST_F(KnifeExplosionTest, OneKnifePutsThePositiveSideFirst)
{
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        const auto effect = prepared(1, seed);
        // The single knife crosses the square fully, so it always gives two shards.
        ASSERT_EQ(effect->getPieces().size(), 2u);
        const Knife k = knivesFor(seed, 1)[0];
        const EFX::KnifePiece& first = effect->getPieces().front();
        const EFX::KnifePiece& second = effect->getPieces().back();
        // The positive side of a roughly vertical cut is the part left of it.
        for (const auto& v : first.vertices)
            EXPECT_GE(k.side(v.x, v.y), -1e-6);
        for (const auto& v : second.vertices)
            EXPECT_LE(k.side(v.x, v.y), 1e-6);
        const auto meanX = [](const EFX::KnifePiece& piece) {
            float sum = 0.0f;
            for (const auto& v : piece.vertices)
                sum += v.x;
            return sum / static_cast<float>(piece.vertices.size());
        };
        // The first shard lies on the positive side, which is to the left of a roughly vertical
        // cut.
        EXPECT_LT(meanX(first), meanX(second));
    }
}

TEST_F(KnifeExplosionTest, AVertexOnTheCutBelongsToBothParts)
{
    auto effect = prepared(0, 1);
    // Upright through the square's diagonal from (-0.5, -0.5) to (0.5, 0.5).
    Math::Plane diagonal;
    // The third point below the square's middle makes the plane upright, and two corners of the
    // square lie exactly on it.
    diagonal.setFromPoints({-0.5f, -0.5f, -5.0f}, {0.5f, 0.5f, -5.0f}, {0.0f, 0.0f, -10.0f});
    effect->splitPieces(diagonal);
    ASSERT_EQ(effect->getPieces().size(), 2u);
    for (const EFX::KnifePiece& part : effect->getPieces()) {
        // Each half is a triangle: both diagonal corners are shared, and no edge has ends strictly
        // on opposite sides.
        ASSERT_EQ(part.vertices.size(), 3u); // no sliver, no extra crossing
        int onCut = 0;
        for (const auto& v : part.vertices)
            onCut += v.x == v.y;
        EXPECT_EQ(onCut, 2);
    }
}

TEST_F(KnifeExplosionTest, FinishingDrawsMatchAModelBitForBit)
{
    // The pairs are knife count and randomness, and they include zero knives and zero randomness.
    for (const auto& [knives, randomness] : {std::pair{0, 0.1f}, {5, 0.1f}, {16, 0.37f}, {9, 0.0f}}) {
        SCOPED_TRACE(knives);
        const uint32_t seed = 77;
        auto effect = prepared(knives, seed, randomness);
        TestSupport::ModelRandom random{seed};
        // The model skips the two draws per knife used for cutting, so it lines up with the
        // finishing draws.
        for (int i = 0; i < 2 * knives; ++i)
            random.next();
        for (const EFX::KnifePiece& piece : effect->getPieces()) {
            float sx = 0.0f, sy = 0.0f, sz = 0.0f;
            for (const auto& v : piece.vertices) {
                sx += v.x;
                sy += v.y;
                sz += v.z;
            }
            const auto n = static_cast<float>(piece.vertices.size());
            // Each shard takes eight draws in order: two for the centre's jitter within
            // ±randomness, three for its direction and three for its spin. The centre's z is the
            // plain mean.
            const float cx = sx / n + (2.0f * random.next01() - 1.0f) * randomness;
            const float cy = sy / n + (2.0f * random.next01() - 1.0f) * randomness;
            EXPECT_EQ(piece.center.x, cx);
            EXPECT_EQ(piece.center.y, cy);
            EXPECT_EQ(piece.center.z, sz / n);
            float ra = random.next01(), rb = random.next01(), rc = random.next01();
            // The direction uses the three draws in reverse order, each mapped to [-1, 1], and is
            // then normalized.
            Math::Vector3 direction{2.0f * rc - 1.0f, 2.0f * rb - 1.0f, 2.0f * ra - 1.0f};
            direction.normalize();
            EXPECT_EQ(piece.direction.x, direction.x);
            EXPECT_EQ(piece.direction.y, direction.y);
            EXPECT_EQ(piece.direction.z, direction.z);
            ra = random.next01();
            rb = random.next01();
            rc = random.next01();
            // The spin uses three fresh draws, again reversed, each mapped to [-360, 360].
            EXPECT_EQ(piece.spin.x, 360.0f * (2.0f * rc - 1.0f));
            EXPECT_EQ(piece.spin.y, 360.0f * (2.0f * rb - 1.0f));
            EXPECT_EQ(piece.spin.z, 360.0f * (2.0f * ra - 1.0f));
            // Upright shards of the picture face the viewer, one way or the other.
            EXPECT_NEAR(std::fabs(piece.plane.c), 1.0f, 1e-6f);
        }
        // After the last shard, the effect's generator and the model must stand at the same draw.
        EXPECT_EQ(Math::random(), random.next());
    }
}

TEST_F(KnifeExplosionTest, APrepareReplacesTheShardsOfTheOneBefore)
{
    auto effect = prepared(6, 9);
    const auto once = effect->getPieces();
    // Re-preparing with the same seed on the same effect must give the same shards again, in the
    // same number rather than added to the old ones.
    Math::seedRandom(9);
    effect->prepare();
    const auto& twice = effect->getPieces();
    ASSERT_EQ(twice.size(), once.size());
    auto a = once.begin();
    for (auto b = twice.begin(); b != twice.end(); ++a, ++b) {
        EXPECT_EQ(a->center.x, b->center.x);
        EXPECT_EQ(a->vertices.size(), b->vertices.size());
    }
    // After unprepare the effect holds no shards.
    effect->unprepare();
    EXPECT_TRUE(effect->getPieces().empty());
}

TEST_F(KnifeExplosionTest, KnivesOutsideTheirRange)
{
    // A negative count makes no cut, leaving the whole square as one shard.
    EXPECT_EQ(prepared(-5, 1)->getPieces().size(), 1u);
    // A count of 256 is the limit and still prepares.
    EXPECT_GT(prepared(256, 1)->getPieces().size(), 10000u);
    for (const int32_t knives : {257, 1000000}) {
        try {
            prepared(knives, 1);
            ADD_FAILURE() << knives;
        } catch (const std::runtime_error& e) {
            const std::string n = std::to_string(knives);
            // The message names the effect, the count and the limit of 256.
            EXPECT_EQ(std::string(e.what()),
                "EFX::KnifeExplosionEffect \"cut\": Knives " + n + " gives " + n + " cuts, more than the limit of 256");
        }
    }

    // Knives of another kind counts as missing: the default 8.
    auto eight = prepared(8, 4);
    Ref<EFX::KnifeExplosionEffect> other(new EFX::KnifeExplosionEffect);
    Ref<Core::FloatVariable> knives(new Core::FloatVariable);
    knives->setValue(3.0f);
    knives->setName("Knives");
    other->add(knives);
    Example::setString(*other, "Texture", "pic");
    Math::seedRandom(4);
    other->prepare();
    // The same count and the same first centre as the explicit eight-knife effect with seed 4 show
    // that the default was used.
    EXPECT_EQ(other->getPieces().size(), eight->getPieces().size());
    EXPECT_EQ(other->getPieces().front().center.x, eight->getPieces().front().center.x);

    // Without a texture nothing is cut and nothing drawn at random.
    Example::setString(*other, "Texture", "none");
    Math::seedRandom(1);
    other->prepare();
    EXPECT_TRUE(other->getPieces().empty());
    // The next draw equals the first draw after seeding, so prepare drew nothing.
    EXPECT_EQ(Math::random(), TestSupport::ModelRandom{1}.next());
}

} // namespace

// Geometric facts of the deformers that do not come from their formulas:
// arcs, preserved distances and coordinates, directions of motion, decay and
// fades, the noise field itself, and the melt's floor and top.
#include "DeformerFixture.h"

#include <random>

using namespace DeformerTest;

namespace {

class DeformerFactsTest : public DeformerFixture {};

// Points spread over the cube [-size, size]^3, the same every run.
std::vector<Vec> cloud(int count, float size, unsigned seed = 5)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coordinate(-size, size);
    std::vector<Vec> points;
    for (int i = 0; i < count; ++i)
        points.push_back({coordinate(rng), coordinate(rng), coordinate(rng)});
    return points;
}

Vec axisVector(int a) { return a == 0 ? Vec{1, 0, 0} : a == 1 ? Vec{0, 1, 0} : Vec{0, 0, 1}; }

// Points on the neutral line go onto a circle of the bend radius that
// touches the line at the centre, each as far along the arc as it was along
// the line.
TEST_F(DeformerFactsTest, BendRollsTheNeutralLineOntoACircle)
{
    const struct {
        int32_t axis;
        Vec along;  // the length axis
        Vec toward; // the side it bends to
    } cases[] = {{0, {0, 0, 1}, {1, 0, 0}}, {1, {0, 1, 0}, {0, 0, 1}}, {2, {0, 1, 0}, {1, 0, 0}}};
    const float radius = 2.0f, angle = 0.8f, bendRadius = radius / angle;
    for (const auto& c : cases) {
        std::vector<Vec> line;
        for (int i = -8; i <= 8; ++i)
            line.push_back(c.along * (0.5f * static_cast<float>(i)));
        const auto out = deform("BendController", {{"Axis", c.axis}, {"Radius", radius}, {"Angle", angle}}, line);
        const Vec centre = c.toward * bendRadius;
        for (size_t i = 0; i < line.size(); ++i) {
            const float t = line[i].dot(c.along);
            const Vec fromCentre = out[i] - centre;
            EXPECT_NEAR(fromCentre.length(), bendRadius, 1e-5f) << c.axis << " " << t;
            // The angle at the circle's centre between the touching point
            // and the point, times the radius, is the arc length.
            const float turn = std::atan2(fromCentre.dot(c.along), -fromCentre.dot(c.toward));
            EXPECT_NEAR(turn * bendRadius, t, 1e-5f) << c.axis << " " << t;
        }
    }
}

// A fine strip across the bend, bent a quarter turn, has its rebuilt normals
// pointing straight away from the bend's axis.
TEST_F(DeformerFactsTest, BentStripHasRadialNormals)
{
    const int segments = 1000;
    std::vector<Vec> points;
    std::vector<std::array<uint32_t, 3>> triangles;
    for (int i = 0; i <= segments; ++i) {
        const float y = static_cast<float>(i) / segments;
        points.push_back({0, y, -0.05f});
        points.push_back({0, y, 0.05f});
        if (i > 0) {
            const uint32_t a = 2 * static_cast<uint32_t>(i) - 2;
            triangles.push_back({a, a + 1, a + 2});
            triangles.push_back({a + 1, a + 3, a + 2});
        }
    }
    const float quarter = 1.5707964f, bendRadius = 1.0f / quarter;
    auto model = modelOf(meshOf(points, kSentinel, triangles),
        {make("BendController", {{"Axis", 2}, {"Radius", 1.0f}, {"Angle", quarter}})});
    model->updateAll(0.0f);
    const auto& vertices = model->getMesh()->getVertices();
    // The normals point the same way, away from or toward the axis.
    const Vec first{vertices[0].position.x - bendRadius, vertices[0].position.y, 0};
    const float side = vertices[0].normal.dot(first) > 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec radial{vertices[i].position.x - bendRadius, vertices[i].position.y, 0};
        radial.normalize();
        EXPECT_LT(distance(vertices[i].normal, radial * side), 1e-3f) << i;
    }
    EXPECT_NEAR(vertices.back().position.x, bendRadius, 1e-5f) << "a quarter turn";
}

// Twist keeps each vertex's coordinate along the axis and its distance from
// the axis, and turns it by an angle proportional to that coordinate.
TEST_F(DeformerFactsTest, TwistTurnsSlicesLinearlyAlongTheAxis)
{
    const struct {
        int32_t axis;
        int u, v; // the plane of the turn, u toward v
    } cases[] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
    const Vec centre{0.5f, -0.25f, 0.75f};
    const float radius = 2.0f, angle = 0.7f;
    const auto points = cloud(40, 1.5f);
    for (const auto& c : cases) {
        const auto out = deform("TwistController",
            {{"Axis", c.axis}, {"Radius", radius}, {"Angle", angle}, {"Center", centre}}, points);
        const Vec a = axisVector(c.axis), u = axisVector(c.u), v = axisVector(c.v);
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec p = points[i] - centre, q = out[i] - centre;
            EXPECT_NEAR(q.dot(a), p.dot(a), 1e-6f) << c.axis;
            const float fromAxis = std::hypot(p.dot(u), p.dot(v));
            EXPECT_NEAR(std::hypot(q.dot(u), q.dot(v)), fromAxis, 1e-5f) << c.axis;
            if (fromAxis < 0.1f)
                continue; // too near the axis to measure the turn
            float turn = std::atan2(q.dot(v), q.dot(u)) - std::atan2(p.dot(v), p.dot(u));
            turn = std::remainder(turn, 6.2831853f);
            EXPECT_NEAR(turn, p.dot(a) / radius * angle, 1e-5f) << c.axis << " " << i;
        }
    }
}

// Vortex turns about the centre in every mode (distances from it stay) and
// leaves everything beyond its radius exactly where it was.
TEST_F(DeformerFactsTest, VortexKeepsDistancesAndItsSphere)
{
    const Vec centre{0.1f, -0.2f, 0.3f};
    const float radius = 1.5f;
    const auto points = cloud(60, 2.0f);
    for (int32_t axis = 0; axis <= 4; ++axis) {
        const auto out = deform("VortexController",
            {{"Axis", axis}, {"Radius", radius}, {"Angle", 2.5f}, {"Center", centre}}, points);
        int moved = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const float d = (points[i] - centre).length();
            EXPECT_NEAR((out[i] - centre).length(), d, 1e-5f) << axis << " " << i;
            if (d > radius) {
                EXPECT_EQ(distance(out[i], points[i]), 0.0f) << axis << " " << i;
            } else {
                moved += distance(out[i], points[i]) > 1e-4f;
            }
        }
        EXPECT_GT(moved, 5) << axis;
    }
}

// Pole1D moves each vertex along its Direction only; the tapers keep every
// coordinate along their axis.
TEST_F(DeformerFactsTest, PoleMovesAlongItsDirectionTaperKeepsTheAxisCoordinate)
{
    const auto points = cloud(60, 2.0f);
    const Vec direction{1, 2, -0.5f};
    const auto pulled = deform("Pole1DController",
        {{"Radius", 2.0f}, {"Factor", 0.7f}, {"Direction", direction}, {"Center", Vec{0.2f, 0, 0.1f}}}, points);
    int moved = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec step = pulled[i] - points[i];
        EXPECT_LT(step.cross(direction).length(), 1e-5f) << i;
        moved += step.length() > 1e-3f;
    }
    EXPECT_GT(moved, 10);

    const Vec centre{0.5f, 0.25f, -0.5f};
    for (int32_t axis : {0, 1, 2, 5}) {
        const Vec a = axisVector(axis);
        const auto one = deform("Taper1DController",
            {{"Axis", axis}, {"Radius", 1.5f}, {"Factor", 3.0f}, {"Center", centre}}, points);
        const auto two = deform("Taper2DController",
            {{"Axis", axis}, {"Radius", 1.5f}, {"FactorA", 3.0f}, {"FactorB", -2.0f}, {"Center", centre}}, points);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(one[i].dot(a), points[i].dot(a), 1e-6f) << axis << " " << i;
            EXPECT_NEAR(two[i].dot(a), points[i].dot(a), 1e-6f) << axis << " " << i;
        }
    }
}

// Vertices one wave apart sit at the same phase; their displacements differ
// by the decay over the distance between them.
TEST_F(DeformerFactsTest, SineWaveDecaysWithDistance)
{
    const float decay = 0.8f;
    const std::vector<Vec> points = {{0.3f, 0, 0}, {1.3f, 0, 0}, {0, 0, 2.3f}, {0, 0.55f, 0}, {0, 1.55f, 0}};
    const auto out = deform("SinWaveController", {{"Flex", 1.0f}, {"Decay", decay}}, points, 0.4f);
    const auto lift = [&](size_t i) { return out[i].y - points[i].y; };
    EXPECT_GT(std::fabs(lift(0)), 0.1f);
    EXPECT_NEAR(lift(1) / lift(0), std::exp(-decay), 1e-5f);
    EXPECT_NEAR(lift(2) / lift(0), std::exp(-2 * decay), 1e-5f);
    EXPECT_NEAR(lift(4) / lift(3), std::exp(-decay), 1e-5f) << "along the axis";
}

// "Range" R halves the displacement at R / 2 and stops it beyond R; 0 or
// less is no limit.
TEST_F(DeformerFactsTest, RangeFadesLinearly)
{
    const struct {
        std::string deformer;
        Settings settings;
        Vec at1, at25; // points at distance 1 and 2.5
    } cases[] = {
        {"WaveController", {{"Displace", 0}, {"Wavelength", 3.0f}}, {0.6f, 0.8f, 0}, {1.5f, 2.0f, 0}},
        {"SinNormalController", {{"Axis", 6}, {"Amplitude", 1.0f}, {"Wavelength", 4.0f}, {"Phase", 0.5f}},
            {0.6f, 0, 0.8f}, {1.5f, 0, 2.0f}},
    };
    const Vec normal{0.6f, 0.0f, 0.8f};
    for (const auto& c : cases) {
        const std::vector<Vec> points = {c.at1, c.at25};
        const auto withRange = [&](float range) {
            Settings s = c.settings;
            s.push_back({"Range", range});
            return deform(c.deformer, s, points, 0.0f, normal);
        };
        const auto free = withRange(0.0f), faded = withRange(2.0f), negative = withRange(-1.0f);
        const Vec full = free[0] - points[0], half = faded[0] - points[0];
        EXPECT_GT(full.length(), 0.1f) << c.deformer;
        EXPECT_LT(distance(half * 2.0f, full), 1e-5f) << c.deformer;
        EXPECT_EQ(distance(faded[1], points[1]), 0.0f) << c.deformer;
        EXPECT_GT(distance(free[1], points[1]), 0.01f) << c.deformer;
        EXPECT_TRUE(same(negative, free)) << c.deformer;
    }
}

// The noise deformer moves each vertex by the noise singleton's value at
// its position less "Offset", along "Scale" or along its normal per
// component as the bits select.
TEST_F(DeformerFactsTest, NoiseMovesByTheNoiseField)
{
    const Math::Perlin& noise = Math::Perlin::instance();
    const Vec offset{0.25f, -1.25f, 0.75f}, scale{0.5f, -2.0f, 1.5f}, normal{0.6f, 0.0f, 0.8f};
    const auto points = cloud(30, 3.0f);
    using Field = float (*)(const Vec&);
    static const Math::Perlin* n;
    n = &noise;
    const struct {
        int32_t type, axis, displace;
        Field field;
        Vec along; // the displacement per unit of noise
    } cases[] = {
        {0, 1, 1, [](const Vec& q) { return n->noise1(q.y); }, {scale.x, 0, 0}},
        {0, 0, 7, [](const Vec& q) { return n->noise1(q.x); }, scale},
        {0, 2, 2, [](const Vec& q) { return n->noise1(q.z); }, {0, scale.y, 0}},
        {1, 0, 7, [](const Vec& q) { return n->noise2(q.x, q.y); }, scale},
        {1, 1, 7, [](const Vec& q) { return n->noise2(q.y, q.z); }, scale},
        {1, 2, 7, [](const Vec& q) { return n->noise2(q.z, q.y); }, scale},
        {2, 1, 7, [](const Vec& q) { return n->noise3(q.x, q.y, q.z); }, scale},
        {3, 1, 7, [](const Vec& q) { return n->turbulence(q.x, q.y, q.z, 4.0f); }, scale},
        {2, 1, 56, [](const Vec& q) { return n->noise3(q.x, q.y, q.z); },
            {normal.x * scale.x, normal.y * scale.y, normal.z * scale.z}},
        {2, 1, 9, [](const Vec& q) { return n->noise3(q.x, q.y, q.z); }, {scale.x, 0, 0}},
        {2, 1, 8, [](const Vec& q) { return n->noise3(q.x, q.y, q.z); }, {normal.x * scale.x, 0, 0}},
        {2, 1, 4 | 16, [](const Vec& q) { return n->noise3(q.x, q.y, q.z); }, {0, normal.y * scale.y, scale.z}},
    };
    for (const auto& c : cases) {
        const auto out = deform("PerlinController",
            {{"Type", c.type}, {"Axis", c.axis}, {"Displace", c.displace}, {"Frequency", 4.0f}, {"Offset", offset},
                {"Scale", scale}},
            points, 0.0f, normal);
        const std::string what = "type " + std::to_string(c.type) + " axis " + std::to_string(c.axis) + " bits " +
                                 std::to_string(c.displace);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_LT(distance(out[i], points[i] + c.along * c.field(points[i] - offset)), 1e-5f) << what << " " << i;
    }

    // Nothing moves at the lattice points of the field.
    std::vector<Vec> lattice;
    for (float x : {-2.0f, 0.0f, 3.0f})
        for (float y : {-1.0f, 2.0f})
            lattice.push_back(Vec{x, y, 5.0f} + offset);
    for (int32_t type : {0, 1, 2}) {
        const auto out = deform("PerlinController",
            {{"Type", type}, {"Displace", 7}, {"Offset", offset}, {"Scale", scale}}, lattice);
        for (size_t i = 0; i < lattice.size(); ++i)
            EXPECT_LT(distance(out[i], lattice[i]), 1e-6f) << type << " " << i;
    }
}

// With a non-negative bulge and the floor within the box, every vertex at
// or above the floor ends between the floor and the top melting up, and
// never below the floor melting down.
TEST_F(DeformerFactsTest, MeltStaysBetweenFloorAndTop)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto points = cloud(200, 3.0f);
    for (int round = 0; round < 24; ++round) {
        const int32_t axis = round % 3;
        const int32_t down = (round / 3) % 2;
        const Vec centre{unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f};
        const Vec size{0.5f + 2 * unit(rng), 0.5f + 2 * unit(rng), 0.5f + 2 * unit(rng)};
        const int e = axis == 0 ? 2 : axis == 1 ? 1 : 0;
        const float half = e == 0 ? size.x : e == 1 ? size.y : size.z;
        const float floor = 2 * half * unit(rng);
        const Settings settings = {{"Axis", axis}, {"Neg Axis", down}, {"Vis Value", 3 * unit(rng)},
            {"Bulge", 2 * unit(rng)}, {"YBR", 2 * unit(rng) - 1}, {"ZBR", floor}, {"Center", centre}, {"Size", size}};
        const auto out = deform("MeltController", settings, points);
        const Vec a = axisVector(e);
        const float lo = centre.dot(a) - half, hi = centre.dot(a) + half;
        for (size_t i = 0; i < points.size(); ++i) {
            if (points[i].dot(a) < lo + floor)
                continue;
            const float at = out[i].dot(a);
            EXPECT_GE(at, lo + floor) << round << " " << i;
            if (!down) {
                EXPECT_LE(at, hi) << round << " " << i;
            }
        }
    }
}

} // namespace

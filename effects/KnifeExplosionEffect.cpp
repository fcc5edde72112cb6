/*
 * Cuts a textured unit square into convex shards and draws them flying apart. prepare starts from
 * one square at depth -5 and cuts it with Knives upright planes. Each cut goes through
 * splitPieces, which uses uncut and splitPiece to replace every shard by its parts at the front of
 * the list. finishPiece then gives each shard its pivot, flight, spin and plane. render reads the
 * animated values at the time, and drawPieces moves every shard from rest by Explode. The pieces
 * list is the state that prepare, the cuts and drawing share; unprepare empties it.
 */
#include "effects/KnifeExplosionEffect.h"

#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/TypeName.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/DrawMode.h"
#include "effects/EffectValues.h"
#include "effects/Frame2D.h"
#include "math/Functions.h"
#include "math/Random.h"
#include "render/GLLimits.h"
#include "render/Renderer.h"

#include <GL/glew.h>

#include <cmath>
#include <iterator>
#include <string>

namespace EFX {

namespace {

// Default Position: the middle of the unit square in which render draws.
const Math::Vector2 kKnifeCentre{0.5f, 0.5f};
constexpr float kGravity = 1.0f;
constexpr int32_t kKnives = 8;
constexpr float kKnifeRandomness = 0.1f;
constexpr float kKnifeOutline = 2.0f;

// Signed plane value at the vertex, a x + b y + c z + d. Its sign gives the side; its size is the
// distance times the normal's length.
float side(const Math::Plane& plane, const KnifeVertex& v)
{
    return plane.a * v.x + plane.b * v.y + plane.c * v.z + plane.d;
}

// -1 on the negative side, 0 on the plane, 1 on the positive side.
int sideOf(float s)
{
    // Values within 1e-6 of zero count as on the plane, so a vertex lying on the plane up to
    // rounding goes to both parts instead of one.
    if (std::fabs(s) < 1e-6f)
        return 0;
    return s < 0.0f ? -1 : 1;
}

// The point where the edge from p to q meets the plane, with its texture coordinate.
KnifeVertex crossing(const Math::Plane& plane, const KnifeVertex& p, const KnifeVertex& q)
{
    // t is the fraction of the way from p to q at which the plane value reaches zero. With plane x
    // = 0, p.x = -0.5 and q.x = 0.5, t = 0.5 and the result, texture coordinates included, is the
    // midpoint. splitPiece calls this only for ends strictly on opposite sides, so the divisor,
    // side(q) - side(p), is not zero.
    const float t = -side(plane, p) / (plane.a * (q.x - p.x) + plane.b * (q.y - p.y) + plane.c * (q.z - p.z));
    return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z), p.u + t * (q.u - p.u),
        p.v + t * (q.v - p.v)};
}

// True when the plane leaves the polygon whole: it has vertices on one side
// of the plane only, and fewer than three on it.
bool uncut(const KnifePiece& piece, const Math::Plane& plane)
{
    // count[0], count[1] and count[2] hold the vertices on the negative side, on the plane and on
    // the positive side.
    int count[3] = {0, 0, 0};
    for (const KnifeVertex& v : piece.vertices)
        ++count[sideOf(side(plane, v)) + 1];
    // A shard of fewer than three vertices is never reported uncut, so it goes to splitPiece
    // instead.
    return piece.vertices.size() >= 3 && (count[0] == 0 || count[2] == 0) && count[1] < 3;
}

} // namespace

KnifeExplosionEffect::KnifeExplosionEffect()
{
    // The variables are registered by name. prepare and render read them back under these names
    // with the same defaults, so a name or default changed here must change there too.
    notifyOnDrawMode(*this);
    addNameVariable(*this, "Texture", "texture");
    addParameter<Core::Vector2Variable>("Position", "position", kKnifeCentre);
    addParameter<Core::Vector4Variable>("Color", "RGBA color", kWhite);
    addParameter<Core::FloatVariable>("Explode", "explode state", 0.0f);
    addParameter<Core::FloatVariable>("Angle", "rotation angle", 0.0f);
    addParameter<Core::FloatVariable>("Gravity", "gravity factor", kGravity)->setFlag1(1);
    shapesPreparation(*addParameter<Core::IntegerVariable>("Knives", "number of slices", kKnives));
    shapesPreparation(*addParameter<Core::FloatVariable>("Randomness", "randomness", kKnifeRandomness));
    addParameter<Core::FloatVariable>("Outline", "polygon outline", kKnifeOutline)->setNotify(0);
}

void KnifeExplosionEffect::prepare()
{
    // Loading prepares twice: what an earlier prepare built is replaced.
    pieces.clear();
    texture = textureNamedBy(*this, "Texture");
    prepareDrawMode();
    if (!texture)
        return;
    // Randomness and Knives are read at time 0 only, so the cut stays fixed until the next
    // prepare.
    const float randomness = valueAt(*this, "Randomness", 0.0f, kKnifeRandomness).value;
    const int32_t knives = valueAt(*this, "Knives", 0.0f, kKnives).value;
    checkItemCount(Core::typeName<KnifeExplosionEffect>(), *this, "Knives", std::to_string(knives), knives,
        kMaxKnives, "cuts");

    // The unit square at depth -5, u = x + 0.5 and v = y + 0.5.
    KnifePiece square;
    square.vertices = {{0.5f, 0.5f, -5.0f, 1.0f, 1.0f}, {-0.5f, 0.5f, -5.0f, 0.0f, 1.0f},
        {-0.5f, -0.5f, -5.0f, 0.0f, 0.0f}, {0.5f, -0.5f, -5.0f, 1.0f, 0.0f}};
    pieces.push_back(std::move(square));

    // Cuts alternate between top to bottom and left to right; each line's
    // ends lie 0.1 outside the square, and its plane stands upright on it.
    for (int32_t i = 0; i < knives; ++i) {
        // Two draws are taken for every cut, whichever way it runs.
        const float r1 = Math::random01();
        const float r2 = Math::random01();
        using V = Math::Vector3;
        const bool vertical = i % 2 == 0;
        // For a vertical cut, r1 and r2 pick where the line crosses the bottom and top edges; for
        // a horizontal cut, the left and right edges. With r1 = r2 = 0.5 the vertical line is x =
        // 0 and halves the square.
        const V a = vertical ? V{r1 - 0.5f, -0.6f, -5.0f} : V{-0.6f, r1 - 0.5f, -5.0f};
        const V b = vertical ? V{r2 - 0.5f, 0.6f, -5.0f} : V{0.6f, r2 - 0.5f, -5.0f};
        const Math::Vector3 m = Math::lerp(a, b, 0.5f);
        Math::Plane plane;
        // The third point lies 5 behind the line's midpoint, so the plane holds both the line and
        // the z direction and meets the flat square along that line.
        plane.setFromPoints(a, b, {m.x, m.y, m.z - 5.0f});
        splitPieces(plane);
    }
    // Finishing waits until every cut is done, because the cuts produce fresh shards whose other
    // fields are 0.
    for (KnifePiece& piece : pieces)
        finishPiece(piece, randomness);
}

void KnifeExplosionEffect::unprepare()
{
    texture.reset();
    pieces.clear();
}

void KnifeExplosionEffect::splitPieces(const Math::Plane& plane)
{
    for (auto it = pieces.begin(); it != pieces.end();) {
        // next is taken first because the current shard may be spliced to the front or erased;
        // list iterators to other shards stay valid through both.
        const auto next = std::next(it);
        if (uncut(*it, plane)) {
            // Its one part would be a copy of it at the front of the list:
            // the shard itself goes there, as the cut leaves it.
            *it = KnifePiece{{}, {}, {}, {}, std::move(it->vertices)};
            pieces.splice(pieces.begin(), pieces, it);
        } else if (splitPiece(*it, plane)) {
            pieces.erase(it);
        }
        it = next;
    }
}

bool KnifeExplosionEffect::splitPiece(const KnifePiece& piece, const Math::Plane& plane)
{
    // An empty shard gives no parts.
    if (piece.vertices.empty())
        return false;
    std::vector<KnifeVertex> negative;
    std::vector<KnifeVertex> positive;
    // The walk visits each edge from p to q, starting with the closing edge from the last vertex
    // to the first.
    const KnifeVertex* p = &piece.vertices.back();
    int previous = sideOf(side(plane, *p));
    for (const KnifeVertex& q : piece.vertices) {
        const int current = sideOf(side(plane, q));
        // An edge whose ends lie strictly on opposite sides adds its crossing to both parts. On
        // the square with plane x = 0 (a = 1), the sides are +, -, -, +, giving negative part cut
        // (0, 0.5), (-0.5, 0.5), (-0.5, -0.5), cut (0, -0.5) and positive part (0.5, 0.5), cut (0,
        // 0.5), cut (0, -0.5), (0.5, -0.5).
        if (current != previous && current != 0 && previous != 0) {
            const KnifeVertex cut = crossing(plane, *p, q);
            negative.push_back(cut);
            positive.push_back(cut);
        }
        if (current <= 0)
            negative.push_back(q);
        if (current >= 0)
            positive.push_back(q);
        p = &q;
        previous = current;
    }
    bool made = false;
    for (auto* part : {&negative, &positive})
        if (part->size() >= 3) {
            KnifePiece shard;
            shard.vertices = std::move(*part);
            pieces.push_front(std::move(shard));
            made = true;
        }
    return made;
}

void KnifeExplosionEffect::finishPiece(KnifePiece& piece, float randomness)
{
    // The pivot is the mean of the vertices, so the shard needs at least three vertices: the count
    // divides here and vertices[1] is read below.
    Math::Vector3 sum;
    for (const KnifeVertex& v : piece.vertices)
        sum = sum + Math::Vector3{v.x, v.y, v.z};
    const float count = static_cast<float>(piece.vertices.size());
    piece.center = {sum.x / count, sum.y / count, sum.z / count};
    // Each offset is (2 r - 1) times randomness for a fresh draw r. A draw of 0.5 leaves the pivot
    // in place; draws of 0 and 1 move it by -randomness and +randomness.
    piece.center.x += (2.0f * Math::random01() - 1.0f) * randomness;
    piece.center.y += (2.0f * Math::random01() - 1.0f) * randomness;
    float ra = Math::random01();
    float rb = Math::random01();
    float rc = Math::random01();
    // Each component is 2 r - 1 for its own draw, before scaling to unit length; x takes the third
    // draw.
    piece.direction = {2.0f * rc - 1.0f, 2.0f * rb - 1.0f, 2.0f * ra - 1.0f};
    piece.direction.normalize();
    ra = Math::random01();
    rb = Math::random01();
    rc = Math::random01();
    // Each spin is 360 (2 r - 1) degrees per unit of Explode, so a draw of 0.75 gives 180.
    piece.spin = {360.0f * (2.0f * rc - 1.0f), 360.0f * (2.0f * rb - 1.0f), 360.0f * (2.0f * ra - 1.0f)};
    const KnifeVertex& first = piece.vertices.front();
    const KnifeVertex& second = piece.vertices[1];
    const KnifeVertex& last = piece.vertices.back();
    // The plane through the first, second and last vertex supplies the normal that drawPieces
    // sends; its sign follows the vertex order.
    piece.plane.setFromPoints({first.x, first.y, first.z}, {second.x, second.y, second.z}, {last.x, last.y, last.z});
}

void KnifeExplosionEffect::render(Rend::Renderer* renderer, float time)
{
    // Nothing was prepared, or prepare found no texture.
    if (pieces.empty())
        return;
    const Core::Vector4Value color = valueAt(*this, "Color", time, kWhite);
    const Core::Vector2Value position = valueAt(*this, "Position", time, kKnifeCentre);
    const float explode = valueAt(*this, "Explode", time, 0.0f).value;
    const float angle = valueAt(*this, "Angle", time, 0.0f).value;
    const float gravity = valueAt(*this, "Gravity", time, kGravity).value;
    const float outline = valueAt(*this, "Outline", time, kKnifeOutline).value;
    // Not greater than 0 (NaN included): no outline.
    const float lineWidth = outline > 0.0f ? outline : 0.0f;

    // The unit square, y down; at rest the shards lie at depth 5.
    const Frame2D frame(0.0, 1.0, 1.0, 0.0, 1.0, 10.0);
    turnAtDepth({position.x, position.y}, angle, 5.0f);
    if (texture) {
        renderer->bindTexture(0, texture);
        setUpTexture({.repeat = true});
    }
    // After drawing, the GL line width goes back to 1 and smoothing is turned off, so later
    // drawing starts from that state.
    Rend::setLineWidth(lineWidth);
    glEnable(GL_LINE_SMOOTH);
    const Math::Vector4 tint{color.x, color.y, color.z, color.w};
    drawInMode(getDrawMode(), [&] { drawPieces(tint, explode, gravity, lineWidth); });
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    if (texture)
        renderer->unbindTexture(0, texture);
}

void KnifeExplosionEffect::drawPieces(const Math::Vector4& color, float explode, float gravity, float lineWidth) const
{
    const GLfloat rgba[4] = {color.x, color.y, color.z, color.w};
    const auto vertices = [](const KnifePiece& piece) {
        for (const KnifeVertex& v : piece.vertices) {
            glTexCoord2f(v.u, v.v);
            glVertex3f(v.x, v.y, v.z);
        }
    };
    for (const KnifePiece& piece : pieces) {
        const Math::Vector3& c = piece.center;
        const Math::Vector3& d = piece.direction;
        glPushMatrix();
        // The pivot moves by explode times the flight direction, plus explode times gravity down
        // the screen (y grows downward). With explode 2, gravity 1 and direction (0, 0, 1), it
        // moves by (0, 2, 2).
        glTranslatef(c.x + explode * d.x, c.y + explode * d.y + explode * gravity, c.z + explode * d.z);
        // GL applies these transforms in reverse order. Each vertex is first shifted so the pivot
        // sits at the origin, then turned about z, y and x by spin times explode, then moved to
        // the displaced pivot. At explode 0 the shard is drawn at rest.
        glRotatef(piece.spin.x * explode, 1.0f, 0.0f, 0.0f);
        glRotatef(piece.spin.y * explode, 0.0f, 1.0f, 0.0f);
        glRotatef(piece.spin.z * explode, 0.0f, 0.0f, 1.0f);
        glTranslatef(-c.x, -c.y, -c.z);
        glBegin(GL_POLYGON);
        glColor4fv(rgba);
        glNormal3f(piece.plane.a, piece.plane.b, piece.plane.c);
        vertices(piece);
        glEnd();
        // The outline is textured like the shard and not tinted.
        if (lineWidth > 0.5f) {
            glBegin(GL_LINE_LOOP);
            glColor4f(1.0f, 1.0f, 1.0f, color.w);
            vertices(piece);
            glEnd();
        }
        glPopMatrix();
    }
}

} // namespace EFX

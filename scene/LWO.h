#pragma once
// LightWave LWO2 objects read from memory into plain records: layers with
// their points, polygons, vertex maps, surfaces with texture blocks, clips
// and envelopes; then each layer finished for the mesh conversion (normals,
// surfaces and maps bound, projection maps made, triangles, bounding box).
// Nothing here throws: a failed read gives null.
#include "math/Vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace LWO {

// Four characters packed big-endian, compared as stored.
using ID4 = uint32_t;
constexpr ID4 id4(const char (&s)[5])
{
    return ID4(uint8_t(s[0])) << 24 | ID4(uint8_t(s[1])) << 16 | ID4(uint8_t(s[2])) << 8 | ID4(uint8_t(s[3]));
}

inline constexpr uint32_t kNoEnvelope = 0xFFFFFFFF;

// A float setting and the envelope that animates it.
struct Parameter {
    float value = 0.0f;
    uint32_t envelope = kNoEnvelope;
};

struct VectorParameter {
    Math::Vector3 value;
    uint32_t envelope = kNoEnvelope;
};

struct VertexMap {
    ID4 type = 0;
    uint16_t dimension = 0;
    std::string name;
    std::vector<uint32_t> points;
    std::vector<float> values; // dimension values per entry, entry after entry

    uint32_t count() const { return static_cast<uint32_t>(points.size()); }
};

struct DiscVertexMapEntry {
    uint32_t point = 0;
    uint32_t polygon = 0; // position in the layer's polygon list
    float values[4] = {0, 0, 0, 0};
};

struct DiscVertexMap {
    ID4 type = 0;
    uint16_t dimension = 0;
    std::string name;
    std::vector<DiscVertexMapEntry> entries; // reverse file order
};

struct PolygonTag {
    ID4 type = 0;
    uint32_t polygon = 0;
    uint16_t tag = 0;
};

struct TextureMap {
    VectorParameter centre;
    VectorParameter size;
    VectorParameter rotation;
    std::string referenceObject;
    uint16_t falloffType = 0;
    Math::Vector3 falloff;
    uint32_t falloffEnvelope = 0;
    uint16_t coordinateSystem = 0;
};

// Projection and axis as the file numbers them.
struct ImageMap {
    uint16_t projection = 0;
    uint16_t axis = 0;
    uint32_t image = 0;
    uint16_t wrapWidth = 0;
    uint16_t wrapHeight = 0;
    Parameter wrapWidthAmount;
    Parameter wrapHeightAmount;
    std::string vertexMap;
    uint16_t antialiasing = 0;
    float antialiasingStrength = 0.0f;
    uint16_t pixelBlending = 0;
    uint16_t sticky = 0;
    float stickyValue = 0.0f;
    Parameter amplitude;
};

struct Procedural {
    uint16_t axis = 0;
    float values[3] = {0, 0, 0};
    std::string function;
    std::vector<uint8_t> data;
};

struct Gradient {
    std::string parameter;
    std::string item;
    float start = 0.0f;
    float end = 0.0f;
    uint16_t repeat = 0;
    std::vector<std::array<float, 2>> keys;
    std::vector<uint16_t> interpolations;
};

struct Block {
    std::string ordinal;
    ID4 type = 0; // "IMAP", "PROC", "GRAD" or another
    ID4 channel = 0;
    uint16_t enable = 0;
    uint16_t opacityType = 0;
    Parameter opacity;
    uint16_t axis = 0;
    TextureMap textureMap;
    ImageMap imageMap;
    Procedural procedural;
    Gradient gradient;
};

struct Surface {
    std::string name;
    std::string source;
    VectorParameter colour;
    Parameter diffuse, luminosity, specular, reflection, transparency, translucency, glossiness, sharpness, bump;
    uint16_t side = 0;
    float smoothingAngle = 0.0f;
    uint16_t reflectionOptions = 0;
    uint32_t reflectionImage = 0;
    Parameter reflectionSeamAngle, reflectionBlur, refractionIndex;
    uint16_t transparencyOptions = 0;
    uint32_t transparencyImage = 0;
    Parameter transparencyBlur, colourHighlights, colourFilter, additiveTransparency;
    uint16_t glowType = 0;
    Parameter glowIntensity, glowSize;
    uint16_t alphaMode = 0;
    float alpha = 0.0f;
    Parameter vertexColourIntensity;
    ID4 vertexColourMapType = 0;
    std::string vertexColourMap;
    std::vector<Block> blocks;
};

struct Clip {
    uint32_t index = 0;
    std::string fileName; // the still image's path after its last '/'
};

struct EnvelopeKey {
    float time = 0.0f;
    float value = 0.0f;
    ID4 shape = 0; // of the span that follows the key
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float parameters[4] = {0, 0, 0, 0};
};

struct Envelope {
    uint32_t index = 0;
    uint8_t type[2] = {0, 0};
    uint16_t pre = 0;
    uint16_t post = 0;
    std::vector<EnvelopeKey> keys;
};

// The vertex maps of each type that the point list uses, in this order.
inline constexpr ID4 kMapSlotTypes[8] = {id4("PICK"), id4("WGHT"), id4("MNVW"), id4("TXUV"), id4("RGB "),
    id4("RGBA"), id4("MORF"), id4("SPOT")};

struct PointList {
    std::vector<Math::Vector3> positions;
    std::vector<Math::Vector3> normals;
    const VertexMap* maps[8] = {};

    uint32_t count() const { return static_cast<uint32_t>(positions.size()); }
};

struct Corner {
    uint32_t point = 0;
    uint32_t mapPosition = 0; // of the point in the polygon's vertex map
    DiscVertexMapEntry* entry = nullptr;
};

struct Polygon {
    uint16_t flags = 0;
    uint16_t cornerCount = 0;
    uint32_t firstCorner = 0; // in the layer's corner list
    Math::Vector3 normal;
    float distance = 0.0f;
    uint32_t part = 0;
    uint32_t smoothingGroup = 0;
    float doubledArea = 0.0f;
    const Surface* surface = nullptr;
    const VertexMap* vertexMap = nullptr;
};

struct Layer {
    std::string name; // the LAYR name; "object:position" once finished
    uint16_t number = 0;
    uint16_t parent = 0;
    uint16_t flags = 0;
    Math::Vector3 pivot;
    Math::Vector3 boxMin;
    Math::Vector3 boxMax;
    PointList points;
    std::vector<std::unique_ptr<VertexMap>> vertexMaps; // file order, projection maps after
    std::vector<std::unique_ptr<DiscVertexMap>> discMaps; // reverse file order
    std::vector<Polygon> polygons;
    std::vector<Corner> corners;
    std::vector<PolygonTag> polygonTags;
    std::vector<std::string> tags;                   // the object's, in the first layer
    std::vector<std::unique_ptr<Surface>> surfaces;  // the object's, in the first layer
    std::vector<Clip> clips;
    std::vector<Envelope> envelopes; // reverse file order
    Layer* next = nullptr;

    std::span<Corner> cornersOf(const Polygon& polygon)
    {
        return {corners.data() + polygon.firstCorner, polygon.cornerCount};
    }
    std::span<const Corner> cornersOf(const Polygon& polygon) const
    {
        return {corners.data() + polygon.firstCorner, polygon.cornerCount};
    }
};

// Reads an LWO2 object from memory and finishes its layers; the name is used
// only for the layer names. Null for anything else or anything malformed:
// another form, bounds overrun, a chunk needing a layer before any, a bad
// envelope span, a point index beyond its layer's points, no layer at all.
Layer* loadObject(const char* name, const void* data, uint32_t size);
// Frees every layer of the list; null is allowed.
void freeObject(Layer* list);

// Finishes one layer (its corners must name its points): normals, tags,
// projection maps, map binding, triangles, box, transparent polygons last,
// and the name "objectName:position".
void finishLayer(Layer& layer, const char* objectName, int32_t position);
// A TXUV map for the first projection-mapped image block of each surface.
void makeProjectionUVs(Layer& layer);

// -atan2(a, b) in [0, 2 pi).
float xyzToHeading(float a, float b);
// Heading of (x, z) and pitch atan(y / |(x, z)|).
void xyzToHeadingPitch(float x, float y, float z, float& heading, float& pitch);

} // namespace LWO

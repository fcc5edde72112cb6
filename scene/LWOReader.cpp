// Reading LWO2 objects. Every chunk and sub-chunk is parsed inside its
// declared bounds, and the position then moves to its declared end; a read
// past a bound ends the whole read with no object.
#include "scene/LWO.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace LWO {

namespace {

// Thrown by any read past a bound, a missing string terminator or an unknown span shape;
// loadObject turns it into a nullptr result.
struct Malformed {};

// Big-endian reads from a bounded block.
class Cursor {
public:
    Cursor() = default;
    // The block is [data, data + size); every read checks against `end`, never against the
    // parent's data.
    Cursor(const uint8_t* data, size_t size) : at(data), end(data + size) {}

    size_t left() const { return static_cast<size_t>(end - at); }

    // The next n bytes as a block of their own, skipped here.
    Cursor take(size_t n)
    {
        // The returned cursor covers exactly n bytes, so a reader that runs past it throws even
        // when the parent block has more data.
        need(n);
        Cursor part(at, n);
        at += n;
        return part;
    }
    void skip(size_t n) { take(n); }

    uint8_t u1()
    {
        need(1);
        return *at++;
    }
    uint16_t u2()
    {
        need(2);
        // Big-endian: bytes 0x01 0x02 give 258.
        const uint16_t v = uint16_t(at[0] << 8 | at[1]);
        at += 2;
        return v;
    }
    uint32_t u4()
    {
        need(4);
        const uint32_t v = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
        at += 4;
        return v;
    }
    ID4 id() { return u4(); }
    // The four bytes are read big-endian and their bits taken as an IEEE float.
    float f4() { return std::bit_cast<float>(u4()); }
    Math::Vector3 vec12()
    {
        Math::Vector3 v;
        v.x = f4();
        v.y = f4();
        v.z = f4();
        return v;
    }
    // Two bytes when the first is below 0xFF, else four whose low 24 bits count.
    uint32_t vx()
    {
        need(1);
        // need(1) makes the peek at *at legal. For example, bytes 0x12 0x34 give 0x1234, and bytes
        // 0xFF 0x01 0x02 0x03 give 0x010203.
        return *at < 0xFF ? u2() : u4() & 0xFFFFFF;
    }
    // Bytes up to a 0 byte, and a pad byte when that count is odd.
    std::string s0()
    {
        // The search is bounded by left(); a string without a terminator inside the block is
        // malformed.
        const void* zero = std::memchr(at, 0, left());
        if (!zero)
            throw Malformed{};
        std::string s(reinterpret_cast<const char*>(at), static_cast<const char*>(zero));
        at += s.size() + 1;
        // "ab" plus its zero is 3 bytes, so one pad byte follows and must exist, or skip throws.
        // "abc" plus its zero is 4 bytes, so no pad is read.
        if ((s.size() + 1) % 2)
            skip(1);
        return s;
    }
    std::vector<uint8_t> rest()
    {
        std::vector<uint8_t> bytes(at, end);
        at = end;
        return bytes;
    }

    // Sub-chunks until the block is used up: id, u16 size, data and a pad
    // byte for odd sizes (a pad that would lie beyond the block is not read).
    template <class Handle>
    void subChunks(Handle handle)
    {
        while (left() > 0) {
            const ID4 type = id();
            const uint16_t size = u2();
            // The handler only sees `size` bytes; whatever it leaves unread is dropped, since this
            // cursor has already moved past the body. For example, size 5 takes 5 bytes plus a pad
            // byte if one remains.
            Cursor body = take(size);
            if (size % 2 && left() > 0)
                skip(1);
            handle(type, body);
        }
    }

private:
    void need(size_t n) const
    {
        if (n > left())
            throw Malformed{};
    }

    const uint8_t* at = nullptr;
    const uint8_t* end = nullptr;
};

// A float value followed by a variable-length envelope index.
Parameter parameter(Cursor& in)
{
    Parameter p;
    p.value = in.f4();
    p.envelope = in.vx();
    return p;
}

VectorParameter vectorParameter(Cursor& in)
{
    VectorParameter p;
    p.value = in.vec12();
    p.envelope = in.vx();
    return p;
}

// Unknown sub-chunk types are ignored, and a known one read short leaves its remaining bytes
// unread.
void readTextureMap(Cursor& in, TextureMap& map)
{
    in.subChunks([&](ID4 type, Cursor& sub) {
        switch (type) {
        case id4("CNTR"): map.centre = vectorParameter(sub); break;
        case id4("SIZE"): map.size = vectorParameter(sub); break;
        case id4("ROTA"): map.rotation = vectorParameter(sub); break;
        case id4("OREF"): map.referenceObject = sub.s0(); break;
        case id4("FALL"):
            map.falloffType = sub.u2();
            map.falloff = sub.vec12();
            map.falloffEnvelope = sub.vx();
            break;
        case id4("CSYS"): map.coordinateSystem = sub.u2(); break;
        default: break;
        }
    });
}

void readImageMap(Cursor& in, Block& block)
{
    ImageMap& map = block.imageMap;
    in.subChunks([&](ID4 type, Cursor& sub) {
        switch (type) {
        case id4("PROJ"): map.projection = sub.u2(); break;
        case id4("AXIS"): map.axis = sub.u2(); break;
        case id4("IMAG"): map.image = sub.vx(); break;
        case id4("WRAP"):
            map.wrapWidth = sub.u2();
            map.wrapHeight = sub.u2();
            break;
        case id4("WRPW"): map.wrapWidthAmount = parameter(sub); break;
        case id4("WRPH"): map.wrapHeightAmount = parameter(sub); break;
        case id4("VMAP"): map.vertexMap = sub.s0(); break;
        case id4("AAST"):
            map.antialiasing = sub.u2();
            map.antialiasingStrength = sub.f4();
            break;
        case id4("PIXB"): map.pixelBlending = sub.u2(); break;
        case id4("STCK"):
            map.sticky = sub.u2();
            map.stickyValue = sub.f4();
            break;
        case id4("TAMP"): map.amplitude = parameter(sub); break;
        case id4("TMAP"): readTextureMap(sub, block.textureMap); break;
        default: break;
        }
    });
}

void readProcedural(Cursor& in, Block& block)
{
    Procedural& procedural = block.procedural;
    in.subChunks([&](ID4 type, Cursor& sub) {
        switch (type) {
        case id4("AXIS"): procedural.axis = sub.u2(); break;
        case id4("VALU"):
            // A procedural holds three values; more are skipped.
            for (int i = 0; i < 3 && sub.left() >= 4; ++i)
                procedural.values[i] = sub.f4();
            break;
        case id4("FUNC"):
            procedural.function = sub.s0();
            // Everything after the function name is kept as raw bytes.
            procedural.data = sub.rest();
            break;
        case id4("TMAP"): readTextureMap(sub, block.textureMap); break;
        default: break;
        }
    });
}

void readGradient(Cursor& in, Block& block)
{
    Gradient& gradient = block.gradient;
    in.subChunks([&](ID4 type, Cursor& sub) {
        switch (type) {
        case id4("FNAM"): gradient.parameter = sub.s0(); break;
        case id4("INAM"): gradient.item = sub.s0(); break;
        case id4("GRST"): gradient.start = sub.f4(); break;
        case id4("GREN"): gradient.end = sub.f4(); break;
        case id4("GRPT"): gradient.repeat = sub.u2(); break;
        case id4("FKEY"):
            // Each key is two floats, so 20 bytes give 2 keys and the last 4 bytes are ignored.
            gradient.keys.resize(sub.left() / 8);
            for (auto& key : gradient.keys)
                key = {sub.f4(), sub.f4()};
            break;
        case id4("IKEY"):
            // Sized by the keys already read, so an FKEY must come before this. An IKEY with fewer
            // than two bytes per key throws and ends the whole read.
            gradient.interpolations.resize(gradient.keys.size());
            for (uint16_t& interpolation : gradient.interpolations)
                interpolation = sub.u2();
            break;
        default: break;
        }
    });
}

// The header sub-chunk (type, ordinal and its own sub-chunks), then the rest
// by the block's type.
Block readBlock(Cursor& in)
{
    Block block;
    block.type = in.id();
    const uint16_t headerSize = in.u2();
    // The header is its own bounded block, so its sub-chunks cannot run into the type-specific
    // data that follows.
    Cursor header = in.take(headerSize);
    if (headerSize % 2 && in.left() > 0)
        in.skip(1);
    block.ordinal = header.s0();
    header.subChunks([&](ID4 type, Cursor& sub) {
        switch (type) {
        case id4("CHAN"): block.channel = sub.id(); break;
        case id4("ENAB"): block.enable = sub.u2(); break;
        case id4("OPAC"):
            block.opacityType = sub.u2();
            block.opacity = parameter(sub);
            break;
        case id4("AXIS"): block.axis = sub.u2(); break;
        default: break;
        }
    });
    // The bytes after the header go to the reader for the block's type; blocks of other types keep
    // only their header fields.
    switch (block.type) {
    case id4("IMAP"): readImageMap(in, block); break;
    case id4("PROC"): readProcedural(in, block); break;
    case id4("GRAD"): readGradient(in, block); break;
    default: break;
    }
    return block;
}

std::unique_ptr<Surface> readSurface(Cursor& in)
{
    auto surface = std::make_unique<Surface>();
    // The name and source strings come before the sub-chunks, each with its own padding rule.
    surface->name = in.s0();
    surface->source = in.s0();
    Surface& s = *surface;
    in.subChunks([&](ID4 type, Cursor& sub) {
        switch (type) {
        case id4("COLR"): s.colour = vectorParameter(sub); break;
        case id4("DIFF"): s.diffuse = parameter(sub); break;
        case id4("LUMI"): s.luminosity = parameter(sub); break;
        case id4("SPEC"): s.specular = parameter(sub); break;
        case id4("TRAN"): s.transparency = parameter(sub); break;
        case id4("GLOS"): s.glossiness = parameter(sub); break;
        case id4("SHRP"): s.sharpness = parameter(sub); break;
        case id4("BUMP"): s.bump = parameter(sub); break;
        case id4("RSAN"): s.reflectionSeamAngle = parameter(sub); break;
        case id4("RBLR"): s.reflectionBlur = parameter(sub); break;
        case id4("RIND"): s.refractionIndex = parameter(sub); break;
        case id4("TBLR"): s.transparencyBlur = parameter(sub); break;
        case id4("CLRH"): s.colourHighlights = parameter(sub); break;
        case id4("CLRF"): s.colourFilter = parameter(sub); break;
        case id4("ADTR"): s.additiveTransparency = parameter(sub); break;
        case id4("SIDE"): s.side = sub.u2(); break;
        case id4("RFOP"): s.reflectionOptions = sub.u2(); break;
        case id4("TROP"): s.transparencyOptions = sub.u2(); break;
        case id4("SMAN"): s.smoothingAngle = sub.f4(); break;
        case id4("RIMG"): s.reflectionImage = sub.vx(); break;
        case id4("TIMG"): s.transparencyImage = sub.vx(); break;
        case id4("GLOW"):
            s.glowType = sub.u2();
            s.glowIntensity = parameter(sub);
            s.glowSize = parameter(sub);
            break;
        case id4("ALPH"):
            s.alphaMode = sub.u2();
            s.alpha = sub.f4();
            break;
        case id4("VCOL"):
            s.vertexColourIntensity = parameter(sub);
            s.vertexColourMapType = sub.id();
            s.vertexColourMap = sub.s0();
            break;
        // A block reads its header and body from the BLOK sub-chunk alone.
        case id4("BLOK"): s.blocks.push_back(readBlock(sub)); break;
        default: break;
        }
    });
    return surface;
}

// A span's shape and the parameters it carries, from zero; an unknown shape is malformed.
void readSpan(Cursor& in, EnvelopeKey& current)
{
    current = EnvelopeKey{};
    current.shape = in.id();
    switch (current.shape) {
    case id4("TCB "):
        current.tension = in.f4();
        current.continuity = in.f4();
        current.bias = in.f4();
        break;
    case id4("HERM"):
    case id4("BEZI"):
        // HERM and BEZI fill only the first two parameters; the rest stay zero from the reset
        // above.
        for (int i = 0; i < 2; ++i)
            current.parameters[i] = in.f4();
        break;
    case id4("BEZ2"):
        for (float& p : current.parameters)
            p = in.f4();
        break;
    case id4("LINE"):
    case id4("STEP"): break;
    default: throw Malformed{};
    }
}

Envelope readEnvelope(Cursor& in)
{
    Envelope envelope;
    envelope.index = in.vx();
    EnvelopeKey current; // shape and parameters given to the next key
    in.subChunks([&](ID4 type, Cursor& sub) {
        switch (type) {
        case id4("TYPE"):
            envelope.type[0] = sub.u1();
            envelope.type[1] = sub.u1();
            break;
        case id4("PRE "): envelope.pre = sub.u2(); break;
        case id4("POST"): envelope.post = sub.u2(); break;
        case id4("KEY "): {
            // Each key starts from the most recent SPAN, so a shape set once carries over to every
            // later key until the next SPAN.
            EnvelopeKey key = current;
            key.time = sub.f4();
            key.value = sub.f4();
            envelope.keys.push_back(key);
            break;
        }
        case id4("SPAN"):
            readSpan(sub, current);
            // For example, KEY at t0 and then SPAN TCB make key t0 TCB, and a following KEY at t1
            // is also TCB through `current`.
            if (!envelope.keys.empty()) {
                // The most recent key takes the span's shape and parameters.
                EnvelopeKey& last = envelope.keys.back();
                const float time = last.time;
                const float value = last.value;
                last = current;
                last.time = time;
                last.value = value;
            }
            break;
        default: break;
        }
    });
    return envelope;
}

std::optional<Clip> readClip(Cursor& in)
{
    Clip clip;
    clip.index = in.u4();
    std::optional<std::string> path;
    in.subChunks([&](ID4 type, Cursor& sub) {
        // If several STIL sub-chunks appear, the last one wins; a clip without one is dropped.
        if (type == id4("STIL"))
            path = sub.s0();
    });
    if (!path)
        return std::nullopt;
    const size_t slash = path->rfind('/');
    // Only the part after the last '/' is kept: "images/wood.png" gives "wood.png".
    clip.fileName = slash == std::string::npos ? *path : path->substr(slash + 1);
    return clip;
}

// Everything one read builds; the lists of the object as a whole stay here
// until the layers are finished.
struct Context {
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::string> tags;
    std::vector<std::unique_ptr<Surface>> surfaces;
    // Set when a TAGS chunk arrived before any layer existed, so that the next LAYR fills that
    // layer instead of adding another.
    bool layerMadeByTags = false;

    Layer& current()
    {
        // Any chunk that needs a layer and comes before both TAGS and LAYR makes the file
        // malformed.
        if (layers.empty())
            throw Malformed{};
        return *layers.back();
    }

    void readChunk(ID4 type, Cursor& in);
};

void Context::readChunk(ID4 type, Cursor& in)
{
    switch (type) {
    case id4("TAGS"):
        // For example, TAGS, LAYR, PNTS give one layer, while LAYR, TAGS, LAYR give two, because
        // TAGS after a layer clears the flag. Tags from every TAGS chunk collect in one
        // object-wide list.
        layerMadeByTags = layers.empty();
        if (layerMadeByTags)
            layers.push_back(std::make_unique<Layer>());
        while (in.left() > 0)
            tags.push_back(in.s0());
        break;
    case id4("LAYR"): {
        if (!layerMadeByTags)
            layers.push_back(std::make_unique<Layer>());
        layerMadeByTags = false;
        Layer& layer = current();
        layer.number = in.u2();
        layer.flags = in.u2();
        layer.pivot = in.vec12();
        layer.name = in.s0();
        // The parent number is read only when two bytes remain; otherwise the default stays.
        if (in.left() >= 2)
            layer.parent = in.u2();
        break;
    }
    case id4("PNTS"): {
        PointList& points = current().points;
        // A later PNTS in the same layer replaces the earlier points rather than adding to them.
        points = PointList{};
        // Twelve bytes per point; leftover bytes are ignored. The normals are only sized here, not
        // computed.
        points.positions.resize(in.left() / 12);
        for (Math::Vector3& p : points.positions)
            p = in.vec12();
        points.normals.resize(points.positions.size());
        break;
    }
    case id4("BBOX"): {
        Layer& layer = current();
        layer.boxMin = in.vec12();
        layer.boxMax = in.vec12();
        break;
    }
    case id4("POLS"): {
        Layer& layer = current();
        // POLS chunks of any type other than FACE are skipped whole.
        if (in.id() != id4("FACE"))
            break;
        // Counted first, so that the lists grow once.
        size_t polygons = 0;
        size_t corners = 0;
        // The scan reads through a copy, so `in` still starts at the first polygon, and a
        // truncated chunk throws before any list grows.
        for (Cursor scan = in; scan.left() > 0; ++polygons) {
            // Only the low 10 bits count corners, so 0x8003 gives 3.
            const uint16_t count = scan.u2() & 0x3FF;
            for (uint16_t k = 0; k < count; ++k)
                scan.vx();
            corners += count;
        }
        layer.polygons.reserve(layer.polygons.size() + polygons);
        layer.corners.reserve(layer.corners.size() + corners);
        while (in.left() > 0) {
            Polygon polygon;
            polygon.cornerCount = in.u2() & 0x3FF;
            // POLS chunks append, so firstCorner indexes into all of the layer's corners read so
            // far.
            polygon.firstCorner = static_cast<uint32_t>(layer.corners.size());
            for (uint16_t k = 0; k < polygon.cornerCount; ++k)
                layer.corners.push_back({in.vx()});
            layer.polygons.push_back(polygon);
        }
        break;
    }
    case id4("PTAG"): {
        Layer& layer = current();
        const ID4 tagType = in.id();
        // An upper bound: each tag takes at least four bytes (a two-byte index and a u16).
        layer.polygonTags.reserve(layer.polygonTags.size() + in.left() / 4);
        while (in.left() > 0) {
            PolygonTag tag{tagType};
            tag.polygon = in.vx();
            tag.tag = in.u2();
            layer.polygonTags.push_back(tag);
        }
        break;
    }
    case id4("VMAP"): {
        Layer& layer = current();
        auto map = std::make_unique<VertexMap>();
        map->type = in.id();
        map->dimension = in.u2();
        map->name = in.s0();
        // At most this many entries fit (indices take two bytes or more).
        const size_t entries = in.left() / (2 + 4 * size_t(map->dimension));
        map->points.reserve(entries);
        map->values.reserve(entries * map->dimension);
        while (in.left() > 0) {
            map->points.push_back(in.vx());
            for (uint16_t i = 0; i < map->dimension; ++i)
                map->values.push_back(in.f4());
        }
        layer.vertexMaps.push_back(std::move(map));
        break;
    }
    case id4("VMAD"): {
        Layer& layer = current();
        auto map = std::make_unique<DiscVertexMap>();
        map->type = in.id();
        map->dimension = in.u2();
        map->name = in.s0();
        while (in.left() > 0) {
            DiscVertexMapEntry entry;
            entry.point = in.vx();
            entry.polygon = in.vx();
            // An entry holds four values; more are skipped.
            for (uint16_t i = 0; i < map->dimension; ++i) {
                const float value = in.f4();
                if (i < 4)
                    entry.values[i] = value;
            }
            map->entries.push_back(entry);
        }
        // Entries are reversed within this map, so the last entry in file order comes first.
        std::reverse(map->entries.begin(), map->entries.end());
        // Listed in file order until the end of the read, then reversed.
        layer.discMaps.push_back(std::move(map));
        break;
    }
    case id4("SURF"):
        // Called only for its check: a SURF before any layer is malformed. Surfaces go to the
        // object-wide list.
        current();
        surfaces.push_back(readSurface(in));
        break;
    case id4("CLIP"): {
        Layer& layer = current();
        if (auto clip = readClip(in))
            layer.clips.push_back(std::move(*clip));
        break;
    }
    case id4("ENVL"): {
        Layer& layer = current(); // listed in file order until the end of the read
        layer.envelopes.push_back(readEnvelope(in));
        break;
    }
    default: break;
    }
}

bool cornersNameTheirPoints(const Layer& layer)
{
    const uint32_t count = layer.points.count();
    // Checked only after the whole read, since PNTS may come after POLS or replace an earlier
    // point list. A layer with no corners passes.
    return std::all_of(layer.corners.begin(), layer.corners.end(), [count](const Corner& c) { return c.point < count; });
}

// Every layer is finished against all of the object's surfaces and their
// blocks, the first layer's maps and the projection maps that each layer
// before it added (one per surface at most). An object whose finishing
// would take more than 16 steps per byte of the file (thousands of layers
// against thousands of surfaces, say) is taken for a hostile one.
bool finishingFits(const Context& context, size_t size)
{
    const auto& layers = context.layers;
    const double layerCount = double(layers.size());
    double surfaces = double(context.surfaces.size());
    for (const auto& surface : context.surfaces)
        surfaces += double(surface->blocks.size());
    double points = 0;
    for (const auto& layer : layers)
        points += layer->points.count();
    // Needs at least one layer; read returns before this call when there is none.
    const Layer& first = *layers[0];
    const double maps = double(first.vertexMaps.size() + first.discMaps.size());
    const double surfaceCount = double(context.surfaces.size());
    // For example, 2 layers, 3 surfaces with one block each, 1 map and 1000 points give 2 × (6 +
    // 1) + 4 × 3 + 3 × 1000 = 3026 steps, which needs a file of at least 190 bytes.
    const double steps =
        layerCount * (surfaces + maps) + layerCount * layerCount * surfaceCount + surfaceCount * points;
    return steps <= 16.0 * double(size);
}

// Swaps the lists that a later layer borrows from the first while it is finished.
void swapShared(Layer& a, Layer& b)
{
    std::swap(a.tags, b.tags);
    std::swap(a.surfaces, b.surfaces);
    std::swap(a.vertexMaps, b.vertexMaps);
    std::swap(a.discMaps, b.discMaps);
    std::swap(a.clips, b.clips);
    std::swap(a.envelopes, b.envelopes);
}

std::vector<std::unique_ptr<Layer>> read(const char* name, const uint8_t* data, uint32_t size)
{
    Context context;
    Cursor in(data, size);
    // The header takes 12 bytes: FORM, the form size, then LWO2.
    if (in.left() < 12 || in.id() != id4("FORM"))
        return {};
    const uint32_t formSize = in.u4();
    if (in.id() != id4("LWO2"))
        return {};
    // Chunks until the running offset reaches the form's size.
    for (uint64_t offset = 4; offset < formSize;) {
        const ID4 type = in.id();
        const uint32_t chunkSize = in.u4();
        Cursor body = in.take(chunkSize);
        // Unlike the pad in subChunks, this pad byte must exist, or skip throws.
        if (chunkSize % 2)
            in.skip(1);
        context.readChunk(type, body);
        offset += 8 + uint64_t(chunkSize) + chunkSize % 2;
    }
    auto& layers = context.layers;
    if (layers.empty())
        return {};
    // The budget is checked before the corner check and before any finishing runs.
    if (!finishingFits(context, size))
        return {};
    for (const auto& layer : layers) {
        if (!cornersNameTheirPoints(*layer))
            return {};
        // The maps and envelopes were pushed in file order, and they are reversed here for every
        // layer before finishing.
        std::reverse(layer->discMaps.begin(), layer->discMaps.end());
        std::reverse(layer->envelopes.begin(), layer->envelopes.end());
    }

    // Every layer is finished with the object's tags and surfaces, and the
    // first layer's maps, clips and envelopes; the first layer keeps them.
    Layer& first = *layers[0];
    first.tags = std::move(context.tags);
    first.surfaces = std::move(context.surfaces);
    // A null name is passed on as "".
    const char* objectName = name ? name : "";
    finishLayer(first, objectName, 0);
    for (size_t i = 1; i < layers.size(); ++i) {
        Layer& layer = *layers[i];
        // A later layer's own maps, clips and envelopes are discarded. The first swap lends it the
        // first layer's lists, and the second swap gives them back, so the first layer holds them
        // again when the loop ends.
        layer.vertexMaps.clear();
        layer.discMaps.clear();
        layer.clips.clear();
        layer.envelopes.clear();
        swapShared(first, layer);
        finishLayer(layer, objectName, static_cast<int32_t>(i));
        swapShared(first, layer);
    }
    return std::move(layers);
}

} // namespace

Layer* loadObject(const char* name, const void* data, uint32_t size)
{
    std::vector<std::unique_ptr<Layer>> layers;
    try {
        // Null data is read as size 0, which fails the 12-byte header check and gives no layers.
        layers = read(name, static_cast<const uint8_t*>(data), data ? size : 0);
    } catch (const Malformed&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Linked in order; the caller owns the list until freeObject.
    Layer* head = nullptr;
    // Linked from the back, so the head is layer 0. Each layer is released only once it is linked,
    // and an empty result returns nullptr.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        (*it)->next = head;
        head = it->release();
    }
    return head;
}

void freeObject(Layer* list)
{
    // A null list frees nothing.
    while (list) {
        Layer* next = list->next;
        delete list;
        list = next;
    }
}

} // namespace LWO

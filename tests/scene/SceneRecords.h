#pragma once
// Byte fixtures of the scene-graph records, written field by field from the
// record tables, independently of the code under test.
#include "support/ByteWriter.h"

#include <array>
#include <string>
#include <vector>

namespace SceneRecords {

using TestSupport::ByteWriter;
using Vec3 = std::array<float, 3>;
using Color = std::array<float, 4>;

// The scene-node block. Children and controllers are encoded objects.
struct NodeBlock {
    std::string name{};
    std::vector<std::string> children{};
    uint8_t lit = 1;
    Vec3 pivot{0, 0, 0};
    Vec3 position{0, 0, 0};
    Vec3 scale{1, 1, 1};
    Vec3 rotation{0, 0, 0};
    std::vector<std::string> controllers{};
};

inline ByteWriter& vec3(ByteWriter& w, const Vec3& v)
{
    return w.f32(v[0]).f32(v[1]).f32(v[2]);
}

// Class name, node block, then the kind's own fields (already encoded).
inline std::string node(const std::string& className, const NodeBlock& b, const std::string& tail = "")
{
    ByteWriter w;
    w.str(className).str(b.name).u32(static_cast<uint32_t>(b.children.size()));
    for (const auto& c : b.children)
        w.raw(c);
    w.u8(b.lit);
    vec3(w, b.pivot);
    vec3(w, b.position);
    vec3(w, b.scale);
    vec3(w, b.rotation);
    w.u32(static_cast<uint32_t>(b.controllers.size()));
    for (const auto& c : b.controllers)
        w.raw(c);
    return w.raw(tail).data();
}

// A variable without animation: name, description, the three flags, value.
inline std::string vector3Variable(const std::string& name, const std::string& description, const Vec3& v)
{
    ByteWriter w;
    w.str("Vector3Variable").str(name).str(description).u8(0).u8(0).u8(0);
    return vec3(w, v).u16(0).data();
}

inline std::string floatVariable(const std::string& name, const std::string& description, float v)
{
    return ByteWriter().str("FloatVariable").str(name).str(description).u8(0).u8(0).u8(0).f32(v).u16(0).data();
}

// A controller: its variables (encoded, in ascending key order), then its name.
inline std::string controller(const std::string& className, const std::vector<std::string>& variables,
    const std::string& name)
{
    ByteWriter w;
    w.str(className).u32(static_cast<uint32_t>(variables.size()));
    for (const auto& v : variables)
        w.raw(v);
    return w.str(name).data();
}

// A transform controller holding all four keys, as it writes itself.
inline std::string transformController(const Vec3& position, const Vec3& pivot = {0, 0, 0},
    const Vec3& rotation = {0, 0, 0}, const Vec3& scale = {1, 1, 1}, const std::string& name = "Transform")
{
    return controller("TransformController",
        {vector3Variable("PivotPoint", "pivot point", pivot), vector3Variable("Position", "position", position),
            vector3Variable("Rotation", "rotation", rotation), vector3Variable("Scale", "scale", scale)},
        name);
}

inline std::string fieldOfViewController(float degrees, const std::string& name = "FOV")
{
    return controller("FieldOfViewController", {floatVariable("Field Of View", "field of view", degrees)}, name);
}

inline std::string colors(const Color& ambient, const Color& diffuse, const Color& specular)
{
    ByteWriter w;
    for (const Color* c : {&ambient, &diffuse, &specular})
        w.f32((*c)[0]).f32((*c)[1]).f32((*c)[2]).f32((*c)[3]);
    return w.data();
}

struct CameraEntry {
    std::string name;
    float time;
};

// Class name "Scene", name, root object, camera entries.
inline std::string scene(const std::string& name, const std::string& root, const std::vector<CameraEntry>& entries)
{
    ByteWriter w;
    w.str("Scene").str(name).raw(root).u32(static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries)
        w.str(e.name).f32(e.time);
    return w.data();
}

// The "scenes.sg" resource object: resource block (no properties, the
// stored name, no data), header, then the scene list.
inline std::string sceneResource(const std::vector<std::string>& scenes, const std::string& storedName = "scenes.sg",
    const std::string& magic = "SCEN", uint8_t version = 16, uint8_t flags = 0)
{
    ByteWriter w;
    w.str("SceneResource").u32(0).str(storedName).u32(0).raw(magic).u8(version).u8(flags);
    w.u32(static_cast<uint32_t>(scenes.size()));
    for (const auto& s : scenes)
        w.raw(s);
    return w.data();
}

// An emitter's 124-byte block: the first word, rate, pending, flags, the
// unused byte and three bytes of padding, then the 26 floats from offset 20
// (life, mass, speed, size and intensity means and variations, intensity
// decay, size change, colour mean and variation, spread, base velocity,
// upper and lower limit).
inline std::string emitterBlock(float rate, float pending, int32_t flags, const std::array<float, 26>& rest,
    uint32_t reserved = 0, uint8_t unused = 0, uint8_t padding = 0)
{
    ByteWriter w;
    w.u32(reserved).f32(rate).f32(pending).i32(flags).u8(unused).u8(padding).u8(padding).u8(padding);
    for (float v : rest)
        w.f32(v);
    return w.data();
}

// The block as a new emitter holds it (flags 2, re-use).
inline std::string defaultEmitterBlock()
{
    return emitterBlock(0, 0, 2, {1, 0, 0.1f, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

// A count and that many strings.
inline std::string names(const std::vector<std::string>& list)
{
    ByteWriter w;
    w.u32(static_cast<uint32_t>(list.size()));
    for (const auto& name : list)
        w.str(name);
    return w.data();
}

} // namespace SceneRecords

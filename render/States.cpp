/*
 * Streams each plain state kind as the base enabled byte followed by its own fields. Each `read`
 * mirrors its `write` field for field, so statement order alone fixes the byte layout, and
 * reordering either side makes existing archives unreadable. DitherState declares no streaming of
 * its own and uses State's methods.
 */
#include "render/States.h"

#include "core/Stream.h"

namespace Rend {

using Core::readF32;
using Core::readI32;
using Core::writeValue;

void AlphaState::read(std::istream& in)
{
    // Base fields come first in both directions. A kind that skipped State::read would take the
    // enabled byte as its own first field.
    State::read(in);
    function = readI32(in);
    reference = readF32(in);
}

void AlphaState::write(std::ostream& out)
{
    State::write(out);
    writeValue(out, function);
    writeValue(out, reference);
}

void BlendState::read(std::istream& in)
{
    State::read(in);
    // The flag is taken as one raw byte, not through readBool, so values other than 0 and 1
    // survive a round trip unchanged.
    flag = Core::readU8(in);
    separate = readBool(in);
    source = readI32(in);
    destination = readI32(in);
    alphaSource = readI32(in);
    alphaDestination = readI32(in);
    equation = readI32(in);
    color = readColor(in);
}

void BlendState::write(std::ostream& out)
{
    State::write(out);
    writeValue(out, flag);
    writeBool(out, separate);
    writeValue(out, source);
    writeValue(out, destination);
    writeValue(out, alphaSource);
    writeValue(out, alphaDestination);
    writeValue(out, equation);
    writeColor(out, color);
}

void CullState::read(std::istream& in)
{
    State::read(in);
    twoSided = readBool(in);
    // Both values are table indices, not GL enums, and they are stored exactly as read, with no
    // range check here.
    cullFace = readI32(in);
    frontFace = readI32(in);
}

void CullState::write(std::ostream& out)
{
    State::write(out);
    writeBool(out, twoSided);
    writeValue(out, cullFace);
    writeValue(out, frontFace);
}

void FogState::read(std::istream& in)
{
    State::read(in);
    // Fog puts its three floats and its colour before its two indices, unlike material, where the
    // indices come first; each kind's order is its own.
    start = readF32(in);
    end = readF32(in);
    density = readF32(in);
    color = readColor(in);
    // `mode` indexes fogMode (0 linear, 1 exp, 2 exp2) and `hint` indexes hint (0 fastest, 1
    // nicest).
    mode = readI32(in);
    hint = readI32(in);
}

void FogState::write(std::ostream& out)
{
    State::write(out);
    writeValue(out, start);
    writeValue(out, end);
    writeValue(out, density);
    writeColor(out, color);
    writeValue(out, mode);
    writeValue(out, hint);
}

void LogicOpState::read(std::istream& in)
{
    State::read(in);
    operation = readI32(in);
}

void LogicOpState::write(std::ostream& out)
{
    State::write(out);
    writeValue(out, operation);
}

void MaterialState::read(std::istream& in)
{
    State::read(in);
    // The layout is two i32 indices, four 16-byte colours and one f32: 4+4+64+4 = 76 bytes after
    // the enabled byte, 77 in all.
    face = readI32(in);
    colorMaterial = readI32(in);
    ambient = readColor(in);
    diffuse = readColor(in);
    specular = readColor(in);
    emission = readColor(in);
    shininess = readF32(in);
}

void MaterialState::write(std::ostream& out)
{
    State::write(out);
    writeValue(out, face);
    writeValue(out, colorMaterial);
    writeColor(out, ambient);
    writeColor(out, diffuse);
    writeColor(out, specular);
    writeColor(out, emission);
    writeValue(out, shininess);
}

void PolygonState::read(std::istream& in)
{
    State::read(in);
    mode = readI32(in);
    face = readI32(in);
    shade = readI32(in);
}

void PolygonState::write(std::ostream& out)
{
    State::write(out);
    writeValue(out, mode);
    writeValue(out, face);
    writeValue(out, shade);
}

void StencilState::read(std::istream& in)
{
    State::read(in);
    function = readI32(in);
    reference = readI32(in);
    mask = readI32(in);
    // The spare value keeps its slot between mask and fail, so the stencil layout stays seven i32,
    // or 28 bytes, after the enabled byte.
    spare = readI32(in);
    fail = readI32(in);
    depthFail = readI32(in);
    depthPass = readI32(in);
}

void StencilState::write(std::ostream& out)
{
    State::write(out);
    // The initializer list writes the seven fields in exactly the order that read takes them, from
    // function through depthPass.
    for (int32_t v : {function, reference, mask, spare, fail, depthFail, depthPass})
        writeValue(out, v);
}

void ZBufferState::read(std::istream& in)
{
    State::read(in);
    // `function` indexes the comparison table, where 1 is GL_LESS and 2 is GL_LEQUAL.
    depthWrite = readBool(in);
    function = readI32(in);
}

void ZBufferState::write(std::ostream& out)
{
    State::write(out);
    writeBool(out, depthWrite);
    writeValue(out, function);
}

} // namespace Rend

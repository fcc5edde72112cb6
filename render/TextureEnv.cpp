/*
 * Streams a texture environment field by field: mode, the 16-bit wrap mask, texgen, six colours,
 * the two combine functions, the sources and operands, and the two scales. At 170 bytes, write
 * mirrors read exactly.
 */
#include "render/TextureEnv.h"

#include "core/Stream.h"

namespace Rend {

void TextureEnv::read(std::istream& in)
{
    mode = Core::readI32(in);
    // `wrap` is the only 16-bit field. The default 0x18 is wrapBit(1,0) | wrapBit(1,1) = 8 | 16,
    // so bits 3 and 4 are set.
    wrap = Core::readU16(in);
    texGen = Core::readI32(in);
    for (Color4* v : {&planeS, &planeT, &planeR, &planeQ, &spare, &color})
        *v = readColor(in);
    rgbFunction = Core::readI32(in);
    alphaFunction = Core::readI32(in);
    for (int n = 0; n < 3; ++n) {
        // Sources alternate per slot (RGB 0, alpha 0, RGB 1, and so on) rather than all RGB then
        // all alpha.
        sourceRGB[n] = Core::readI32(in);
        sourceAlpha[n] = Core::readI32(in);
    }
    for (int n = 0; n < 3; ++n) {
        // Operands use the same alternating order as the sources.
        operandRGB[n] = Core::readI32(in);
        operandAlpha[n] = Core::readI32(in);
    }
    rgbScale = Core::readI32(in);
    alphaScale = Core::readI32(in);
}

void TextureEnv::write(std::ostream& out)
{
    Core::writeValue(out, mode);
    Core::writeValue(out, wrap);
    Core::writeValue(out, texGen);
    for (const Color4* v : {&planeS, &planeT, &planeR, &planeQ, &spare, &color})
        writeColor(out, *v);
    Core::writeValue(out, rgbFunction);
    Core::writeValue(out, alphaFunction);
    for (int n = 0; n < 3; ++n) {
        Core::writeValue(out, sourceRGB[n]);
        Core::writeValue(out, sourceAlpha[n]);
    }
    for (int n = 0; n < 3; ++n) {
        Core::writeValue(out, operandRGB[n]);
        Core::writeValue(out, operandAlpha[n]);
    }
    Core::writeValue(out, rgbScale);
    Core::writeValue(out, alphaScale);
}

} // namespace Rend

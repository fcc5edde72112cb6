#pragma once
// The texture environment of a texture unit state: environment mode and
// combiner, texture-coordinate generation and wrap modes.
#include "core/Streamable.h"
#include "render/State.h"

#include <cstdint>

namespace Rend {

class TextureEnv : public Core::Streamable {
public:
    // Texture-coordinate generation by the texgen field.
    enum TexGen : int32_t {
        TexGenOff = 0,
        TexGenKeep = 1,
        TexGenSphereMap = 2,
        TexGenObjectLinear = 3,
        TexGenEyeLinear = 4,
        TexGenReflectionMap = 5,
        TexGenNormalMap = 6,
    };

    // Wrap-field bit of a mode (0 clamp, 1 repeat, 2 clamp to border, 3 clamp
    // to edge, 4 mirror clamp, 5 mirror clamp to edge) and a coordinate (0 S,
    // 1 T, 2 R); mode 5 exists for S only.
    static constexpr uint16_t wrapBit(int mode, int coordinate) { return uint16_t(1u << (3 * mode + coordinate)); }

    int32_t getMode() const { return mode; }
    uint16_t getWrap() const { return wrap; }
    int32_t getTexGen() const { return texGen; }
    const Color4& getPlaneS() const { return planeS; }
    const Color4& getPlaneT() const { return planeT; }
    const Color4& getPlaneR() const { return planeR; }
    const Color4& getPlaneQ() const { return planeQ; }
    const Color4& getSpare() const { return spare; }
    const Color4& getColor() const { return color; }
    int32_t getRGBFunction() const { return rgbFunction; }
    int32_t getAlphaFunction() const { return alphaFunction; }
    // Source and operand n (0 to 2) of the RGB and the alpha combiner.
    int32_t getSourceRGB(int n) const { return sourceRGB[n]; }
    int32_t getSourceAlpha(int n) const { return sourceAlpha[n]; }
    int32_t getOperandRGB(int n) const { return operandRGB[n]; }
    int32_t getOperandAlpha(int n) const { return operandAlpha[n]; }
    int32_t getRGBScale() const { return rgbScale; }
    int32_t getAlphaScale() const { return alphaScale; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    int32_t mode = 2;      // GL_MODULATE
    uint16_t wrap = 0x18;  // repeat on S and T
    int32_t texGen = TexGenOff;
    Color4 planeS{1, 0, 0, 0};
    Color4 planeT{0, 1, 0, 0};
    Color4 planeR{0, 0, 1, 0};
    Color4 planeQ{0, 0, 0, 1};
    Color4 spare{0, 0, 0, 255}; // streamed only
    Color4 color{0, 0, 0, 255};
    int32_t rgbFunction = 1;    // GL_MODULATE
    int32_t alphaFunction = 1;
    int32_t sourceRGB[3] = {11, 0, 10};   // GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT
    int32_t sourceAlpha[3] = {11, 0, 10};
    int32_t operandRGB[3] = {0, 0, 0};
    int32_t operandAlpha[3] = {2, 2, 2};
    int32_t rgbScale = 0;   // x1
    int32_t alphaScale = 0; // streamed only
};

} // namespace Rend

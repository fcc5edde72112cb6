/*
 * Declares the state kinds that hold only plain fields. Each constructor fixes the kind's
 * StateType and its starting enabled flag: cull, material and z-buffer start enabled, and the rest
 * start disabled. The field initialisers are the values an object holds before any read. The
 * integer fields are table indices that the getters return unchanged, so translating them to GL is
 * left to the code that applies them. Besides the base enabled flag, ZBufferState is the only kind
 * with a field setter.
 */
#pragma once
// The state kinds that hold plain fields only. Index fields select entries of
// the tables in render/StateTables.h.
#include "render/State.h"

#include <cstdint>

namespace Rend {

class AlphaState : public State {
public:
    // Shader's applyState static_casts by this type, so the type passed here must name this class.
    AlphaState() : State(AlphaTestType, false) {}

    int32_t getFunction() const { return function; }
    float getReference() const { return reference; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    // Index 7 of alphaFunction is GL_ALWAYS, so a default alpha test lets every fragment pass.
    int32_t function = 7; // GL_ALWAYS
    float reference = 0.0f;
};

// Blend factors and equation, held as indices into blendSource, blendDestination and
// blendEquation.
class BlendState : public State {
public:
    BlendState() : State(BlendType, false) {}

    uint8_t getFlag() const { return flag; }
    bool isSeparate() const { return separate; }
    int32_t getSource() const { return source; }
    int32_t getDestination() const { return destination; }
    int32_t getAlphaSource() const { return alphaSource; }
    int32_t getAlphaDestination() const { return alphaDestination; }
    int32_t getEquation() const { return equation; }
    const Color4& getColor() const { return color; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    uint8_t flag = 1;            // streamed only
    bool separate = false;       // separate alpha factors
    int32_t source = 4;          // GL_SRC_ALPHA
    int32_t destination = 1;     // GL_ONE
    int32_t alphaSource = 0;     // GL_ZERO
    // Index 0 of blendDestination is GL_ZERO, the same as the alpha source.
    int32_t alphaDestination = 0;
    // Entry 0 of blendEquation is no equation, so index 1 is the first real one.
    int32_t equation = 1;        // GL_FUNC_ADD
    Color4 color{0, 0, 0, 0};    // streamed only
};

// Starts enabled, unlike most kinds.
class CullState : public State {
public:
    CullState() : State(CullType, true) {}

    bool isTwoSided() const { return twoSided; }
    int32_t getCullFace() const { return cullFace; }
    int32_t getFrontFace() const { return frontFace; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    bool twoSided = false;   // GL_LIGHT_MODEL_TWO_SIDE
    // Indexes the cullFace table (0 back, 1 front, 2 both).
    int32_t cullFace = 0;    // GL_BACK
    // Indexes frontFace, where 0 is GL_CW and 1 is GL_CCW.
    int32_t frontFace = 1;   // GL_CCW
};

// The enabled byte alone.
class DitherState : public State {
public:
    DitherState() : State(DitherType, false) {}
};

class FogState : public State {
public:
    FogState() : State(FogType, false) {}

    float getStart() const { return start; }
    float getEnd() const { return end; }
    float getDensity() const { return density; }
    const Color4& getColor() const { return color; }
    int32_t getMode() const { return mode; }
    int32_t getHint() const { return hint; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float start = 0.0f;
    // Start, end and density default to 0, 1 and 1.
    float end = 1.0f;
    float density = 1.0f;
    // Opaque black.
    Color4 color{0, 0, 0, 1};
    int32_t mode = 0; // GL_LINEAR
    int32_t hint = 1; // GL_NICEST
};

class LogicOpState : public State {
public:
    LogicOpState() : State(LogicOpType, false) {}

    int32_t getOperation() const { return operation; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    int32_t operation = 1; // GL_SET
};

// Material colours and shininess, applied to the faces chosen by the face index.
class MaterialState : public State {
public:
    MaterialState() : State(MaterialType, true) {}

    int32_t getFace() const { return face; }
    // Index 0 means no colour material.
    int32_t getColorMaterial() const { return colorMaterial; }
    const Color4& getAmbient() const { return ambient; }
    const Color4& getDiffuse() const { return diffuse; }
    const Color4& getSpecular() const { return specular; }
    const Color4& getEmission() const { return emission; }
    float getShininess() const { return shininess; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    // Index 2 of the face table is GL_FRONT_AND_BACK.
    int32_t face = 2;          // GL_FRONT_AND_BACK
    int32_t colorMaterial = 4; // GL_AMBIENT_AND_DIFFUSE
    Color4 ambient{0, 0, 0, 1};
    // Diffuse defaults to opaque 0.8 grey; the other three colours are opaque black and shininess
    // is 0.
    Color4 diffuse{0.8f, 0.8f, 0.8f, 1};
    Color4 specular{0, 0, 0, 1};
    Color4 emission{0, 0, 0, 1};
    float shininess = 0.0f;
};

class PolygonState : public State {
public:
    PolygonState() : State(PolygonType, false) {}

    int32_t getMode() const { return mode; }
    int32_t getFace() const { return face; }
    int32_t getShade() const { return shade; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    // Indexes polygonMode (0 point, 1 line, 2 fill).
    int32_t mode = 2;  // GL_FILL
    int32_t face = 2;  // GL_FRONT_AND_BACK
    int32_t shade = 1; // GL_SMOOTH
};

// Stencil function, reference, mask and the three operations, all as i32.
class StencilState : public State {
public:
    StencilState() : State(StencilType, false) {}

    int32_t getFunction() const { return function; }
    int32_t getReference() const { return reference; }
    int32_t getMask() const { return mask; }
    int32_t getSpare() const { return spare; }
    int32_t getFail() const { return fail; }
    int32_t getDepthFail() const { return depthFail; }
    int32_t getDepthPass() const { return depthPass; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    // Every default is index 0: function 0 in the comparison table is GL_NEVER, and operation 0 in
    // stencilOperation is GL_KEEP.
    int32_t function = 0;
    int32_t reference = 0;
    // The mask is held as a signed i32, exactly as read.
    int32_t mask = 0;
    int32_t spare = 0; // streamed only
    int32_t fail = 0;
    int32_t depthFail = 0;
    int32_t depthPass = 0;
};

// Depth test and depth write.
class ZBufferState : public State {
public:
    ZBufferState() : State(ZBufferType, true) {}

    bool getDepthWrite() const { return depthWrite; }
    // Lets a caller switch depth writes without touching the enabled flag.
    void setDepthWrite(bool on) { depthWrite = on; }
    int32_t getFunction() const { return function; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    // Enabled by default, with writes on and GL_LESS, so a default object both tests and writes
    // depth.
    bool depthWrite = true;
    int32_t function = 1; // GL_LESS
};

} // namespace Rend

#pragma once
// Test programs that encode what reached them as a colour: green when every
// input holds its expected value and every sampler or unit reads its expected
// colour, red otherwise. The same checks are written as GLSL (by uniform and
// sampler name) and as ARB fragment program text (by local parameter and
// unit), so both paths are judged by the driver's own compiler and
// assembler.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace CheckPrograms {

// One program input and the value it must arrive with.
struct Input {
    const char* uniform = nullptr; // GLSL uniform; null: not checked on the GLSL path
    int components = 4;            // of the GLSL uniform: 1, 2 or 4
    int parameter = -1;            // ARB local parameter; -1: not checked on the ARB path
    std::array<float, 4> value{};  // GLSL: the first `components`; ARB: all four
};

// One texture input: the colour a sampler (GLSL) or unit (ARB) must read.
struct Sample {
    const char* sampler = nullptr; // null: not checked on the GLSL path
    int unit = -1;                 // -1: not checked on the ARB path
    std::array<uint8_t, 3> colour{};
};

// Both sides: the GLSL uniform and the ARB parameter carry the same value.
inline Input input(const char* uniform, int components, int parameter, std::array<float, 4> value)
{
    return {uniform, components, parameter, value};
}

// A float literal that reads back as exactly the value.
inline std::string literal(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    std::string s = text;
    if (s.find_first_of(".en") == std::string::npos)
        s += ".0";
    return s;
}

inline const char* glslType(int components)
{
    return components == 1 ? "float" : components == 2 ? "vec2" : "vec4";
}

// Vertex section: position and texture coordinate set 0, with or without
// texture matrix 0.
inline std::string vertexSection(bool textureMatrix = true)
{
    return std::string("#vertexprogram\nvoid main() {\n  gl_Position = ftransform();\n  gl_TexCoord[0] = ") +
           (textureMatrix ? "gl_TextureMatrix[0] * gl_MultiTexCoord0" : "gl_MultiTexCoord0") + ";\n}\n";
}

inline std::string glsl(const std::vector<Input>& inputs, const std::vector<Sample>& samples)
{
    std::ostringstream s;
    s << vertexSection() << "#fragmentprogram\n";
    for (const Input& i : inputs)
        if (i.uniform)
            s << "uniform " << glslType(i.components) << " " << i.uniform << ";\n";
    for (const Sample& t : samples)
        if (t.sampler)
            s << "uniform sampler2D " << t.sampler << ";\n";
    s << "void main() {\n  bool ok = true;\n";
    const char* component[] = {".x", ".y", ".z", ".w"};
    for (const Input& i : inputs) {
        if (!i.uniform)
            continue;
        for (int c = 0; c < i.components; ++c) {
            const std::string name = std::string(i.uniform) + (i.components == 1 ? "" : component[c]);
            const float v = i.value[static_cast<size_t>(c)];
            if (std::isinf(v))
                s << "  ok = ok && " << name << (v > 0 ? " > 3.0e38" : " < -3.0e38") << ";\n";
            else
                s << "  ok = ok && " << name << " == " << literal(v) << ";\n";
        }
    }
    for (const Sample& t : samples) {
        if (!t.sampler)
            continue;
        s << "  ok = ok && all(lessThan(abs(texture2D(" << t.sampler << ", vec2(0.5)).rgb - vec3("
          << literal(t.colour[0] / 255.0f) << ", " << literal(t.colour[1] / 255.0f) << ", "
          << literal(t.colour[2] / 255.0f) << ")), vec3(0.02)));\n";
    }
    s << "  gl_FragColor = ok ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0);\n}\n";
    return s.str();
}

inline std::string arb(const std::vector<Input>& inputs, const std::vector<Sample>& samples)
{
    std::ostringstream s;
    s << "!!ARBfp1.0\nPARAM one = {1, 1, 1, 1};\nPARAM middle = {0.5, 0.5, 0, 1};\n"
         "PARAM tolerance = {0.02, 0.02, 0.02, 2};\nTEMP ok, a, b;\nMOV ok, one;\n";
    int n = 0;
    for (const Input& i : inputs) {
        if (i.parameter < 0)
            continue;
        // Equal when each is at least the other, component by component. An
        // infinite component is only compared with the largest float on the
        // side it lies (the assembler has no infinity): the other side's
        // comparison is masked to 1.
        std::string expected, belowMask, aboveMask;
        for (size_t c = 0; c < 4; ++c) {
            const float v = i.value[c];
            const char* separator = c == 0 ? "" : ", ";
            expected += separator + (std::isinf(v) ? std::string(v > 0 ? "3.0e38" : "-3.0e38") : literal(v));
            belowMask += separator + std::string(std::isinf(v) && v < 0 ? "1" : "0");
            aboveMask += separator + std::string(std::isinf(v) && v > 0 ? "1" : "0");
        }
        s << "PARAM e" << n << " = {" << expected << "};\nPARAM below" << n << " = {" << belowMask
          << "};\nPARAM above" << n << " = {" << aboveMask << "};\n";
        s << "SGE a, program.local[" << i.parameter << "], e" << n << ";\nMAX a, a, below" << n << ";\nSGE b, e" << n
          << ", program.local[" << i.parameter << "];\nMAX b, b, above" << n << ";\nMUL ok, ok, a;\nMUL ok, ok, b;\n";
        ++n;
    }
    for (const Sample& t : samples) {
        if (t.unit < 0)
            continue;
        s << "PARAM c" << n << " = {" << literal(t.colour[0] / 255.0f) << ", " << literal(t.colour[1] / 255.0f)
          << ", " << literal(t.colour[2] / 255.0f) << ", 0};\n";
        s << "TEX a, middle, texture[" << t.unit << "], 2D;\nSUB a, a, c" << n
          << ";\nABS a, a;\nSLT a, a, tolerance;\nMUL ok, ok, a;\n";
        ++n;
    }
    s << "MUL ok.x, ok.x, ok.y;\nMUL ok.x, ok.x, ok.z;\nMUL ok.x, ok.x, ok.w;\n"
         "SUB result.color.x, one.x, ok.x;\nMOV result.color.y, ok.x;\nMOV result.color.zw, {0, 0, 0, 1};\nEND\n";
    return s.str();
}

// Programs that show their one texture as it is: through the texture
// coordinate (set 0), on the GLSL sampler "Texture" or ARB unit 0.
inline std::string glslPicture(bool textureMatrix)
{
    return vertexSection(textureMatrix) +
           "#fragmentprogram\nuniform sampler2D Texture;\n"
           "void main() { gl_FragColor = texture2D(Texture, gl_TexCoord[0].st); }\n";
}

inline std::string arbPicture()
{
    return "!!ARBfp1.0\nTEX result.color, fragment.texcoord[0], texture[0], 2D;\nEND\n";
}

} // namespace CheckPrograms

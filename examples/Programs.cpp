/*
 * Builds the example demo's GPU programs as string constants and registers them with a
 * DemoBuilder. Each kPrograms entry is registered twice: its GLSL fragment text, placed after
 * kPlainVertex, under the stem plus ".glsl", and its ARB fragment program under the stem plus
 * ".fp". The two-colour dither sources are shared by "dither_ordered" and "dither_awp". The emboss
 * and screen-blend programs exist only in GLSL. addPatterns registers the pictures from Pictures.h
 * that these programs sample next to the filtered one.
 */
#include "Programs.h"

#include <string>

namespace Example {

namespace {

// Position, and texture coordinate set 0 as the quad gives it, without the
// texture matrix: a copied picture or a render target, whose bottom row is at
// t = 0, then shows the right way up on the shader effects' y-up quad. (The
// fixed-function vertex stage of the ARB path applies the matrix, which
// mirrors such pictures.)
const std::string kPlainVertex = "#vertexprogram\n"
                            "void main() {\n"
                            "  gl_Position = ftransform();\n"
                            "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                            "}\n"
                            "#fragmentprogram\n";

// The inputs and the luminance that every GLSL dither reads.
const std::string kDitherHead = "uniform sampler2D Texture;\n"
                                "uniform vec4 Color;\n"
                                "uniform vec2 Size;\n"
                                "float luminance(vec2 at) { return dot(texture2D(Texture, at).rgb, vec3(0.299, 0.587, 0.114)); }\n";

// Thresholds from "Pattern1" tiled by "Size", the two colours from
// "Pattern2": the ordered and the halftone dither, which differ only in their
// pattern.
const std::string kTwoColourGLSL =
    kDitherHead + "uniform sampler2D Pattern1;\nuniform sampler2D Pattern2;\n"
                  "void main() {\n"
                  "  float on = step(texture2D(Pattern1, gl_TexCoord[0].st * Size).r, luminance(gl_TexCoord[0].st));\n"
                  "  vec4 dark = texture2D(Pattern2, vec2(0.25, 0.5));\n"
                  "  vec4 light = texture2D(Pattern2, vec2(0.75, 0.5));\n"
                  "  gl_FragColor = mix(dark, light, on) * Color;\n"
                  "}\n";
// The ARB form of the two-colour dither reads the picture from texture[0], the thresholds from
// texture[1] and the two colours from texture[2]; program.local[0] is the colour and local[1] the
// tiling size. SGE gives 1 where luminance >= threshold, as GLSL's step(threshold, luminance)
// does, so LRP then picks the light colour. The palette is two texels wide, and 0.25 and 0.75 are
// the centres of those texels: (0 + 0.5) / 2 and (1 + 0.5) / 2.
const std::string kTwoColourARB = "!!ARBfp1.0\nPARAM luma = {0.299, 0.587, 0.114, 0};\n"
                                  "PARAM darkAt = {0.25, 0.5, 0, 0};\nPARAM lightAt = {0.75, 0.5, 0, 0};\n"
                                  "TEMP at, c, t, dark, light;\n"
                                  "TEX c, fragment.texcoord[0], texture[0], 2D;\nDP3 c.x, c, luma;\n"
                                  "MUL at, fragment.texcoord[0], program.local[1];\nTEX t, at, texture[1], 2D;\n"
                                  "SGE c, c.x, t.x;\n"
                                  "TEX dark, darkAt, texture[2], 2D;\nTEX light, lightAt, texture[2], 2D;\n"
                                  "LRP c, c, light, dark;\nMUL result.color, c, program.local[0];\nEND\n";

// One program under two names: stem is the base name both files are registered under. glsl is only
// the fragment text and relies on kPlainVertex, which ends with the "#fragmentprogram" marker. arb
// is a complete ARB program.
struct Pair {
    const char* stem;
    std::string glsl; // the fragment section
    std::string arb;
};

// The ARB local parameters are numbered per program, not by a shared scheme. In tonemapping,
// local[0] is the colour. In pixelate and posterize, local[0].x is the size or level and local[1]
// the colour. In displacement, local[0..3] are TexelSize, DisplacementScale, Color and Offset. In
// dither_average, local[0..2] are the colour, the neighbour offset and the threshold. Worked:
// tonemapping with Color.rgb 0.5 and a texel of 1 gives c = 1 and output 0.5. PixelateSize 8 gives
// 80 x 60 cells, so s = 0.3 samples at (24 + 0.5) / 80. Posterize level 4 maps 0.6 to floor(2.9) /
// 4 = 0.5. RCP is scalar, which is why it runs per component.
const Pair kPrograms[] = {
    // Exposure by "Color", then c / (1 + c).
    {"tonemapping",
        "uniform sampler2D Texture;\nuniform vec4 Color;\n"
        "void main() {\n"
        "  vec3 c = 2.0 * Color.rgb * texture2D(Texture, gl_TexCoord[0].st).rgb;\n"
        "  gl_FragColor = vec4(c / (1.0 + c), Color.a);\n"
        "}\n",
        "!!ARBfp1.0\nTEMP c, d;\n"
        "TEX c, fragment.texcoord[0], texture[0], 2D;\n"
        "MUL c, c, program.local[0];\nADD c, c, c;\nADD d, c, {1, 1, 1, 1};\n"
        "RCP d.x, d.x;\nRCP d.y, d.y;\nRCP d.z, d.z;\n"
        "MUL result.color.xyz, c, d;\nMOV result.color.w, program.local[0].w;\nEND\n"},
    // Cells of "PixelateSize" units of the 640 x 480 screen, each one sample.
    {"pixelate",
        "uniform sampler2D Texture;\nuniform vec4 Color;\nuniform float PixelateSize;\n"
        "void main() {\n"
        "  vec2 cells = vec2(640.0, 480.0) / max(PixelateSize, 1.0);\n"
        "  vec2 at = (floor(gl_TexCoord[0].st * cells) + 0.5) / cells;\n"
        "  gl_FragColor = texture2D(Texture, at) * Color;\n"
        "}\n",
        "!!ARBfp1.0\nPARAM screen = {640, 480, 1, 1};\nTEMP size, cells, at, c;\n"
        "MAX size, program.local[0].x, {1, 1, 1, 1};\nRCP size.x, size.x;\n"
        "MUL cells, screen, size.x;\nMUL at, fragment.texcoord[0], cells;\n"
        "FLR at, at;\nADD at, at, {0.5, 0.5, 0, 0};\n"
        "RCP c.x, cells.x;\nRCP c.y, cells.y;\nMUL at.xy, at, c;\n"
        "TEX c, at, texture[0], 2D;\nMUL result.color, c, program.local[1];\nEND\n"},
    // "PosterizeLevel" steps per channel.
    {"posterize",
        "uniform sampler2D Texture;\nuniform vec4 Color;\nuniform float PosterizeLevel;\n"
        "void main() {\n"
        "  float n = max(PosterizeLevel, 1.0);\n"
        "  vec4 c = texture2D(Texture, gl_TexCoord[0].st);\n"
        "  gl_FragColor = vec4(floor(c.rgb * n + 0.5) / n, c.a) * Color;\n"
        "}\n",
        "!!ARBfp1.0\nTEMP c, n;\n"
        "TEX c, fragment.texcoord[0], texture[0], 2D;\n"
        "MAX n, program.local[0].x, {1, 1, 1, 1};\n"
        "MAD c.xyz, c, n, {0.5, 0.5, 0.5, 0};\nFLR c.xyz, c;\nRCP n.x, n.x;\nMUL c.xyz, c, n.x;\n"
        "MUL result.color, c, program.local[1];\nEND\n"},
    // The map, read "Offset" texels away, moves the picture by up to half
    // "DisplacementScale" texels.
    {"displacement",
        "uniform sampler2D DisplacementMap;\nuniform sampler2D Texture;\nuniform vec2 TexelSize;\n"
        "uniform vec2 Offset;\nuniform vec2 DisplacementScale;\nuniform vec4 Color;\n"
        "void main() {\n"
        "  vec2 d = texture2D(DisplacementMap, gl_TexCoord[0].st + Offset * TexelSize).rg - 0.5;\n"
        "  gl_FragColor = texture2D(Texture, gl_TexCoord[0].st + d * DisplacementScale * TexelSize) * Color;\n"
        "}\n",
        "!!ARBfp1.0\nTEMP at, d;\n"
        "MAD at, program.local[3], program.local[0], fragment.texcoord[0];\n"
        "TEX d, at, texture[0], 2D;\nSUB d, d, {0.5, 0.5, 0, 0};\nMUL d, d, program.local[1];\n"
        "MAD at, d, program.local[0], fragment.texcoord[0];\n"
        "TEX d, at, texture[1], 2D;\nMUL result.color, d, program.local[2];\nEND\n"},
    // Black or "Color" by the average of the two diagonal neighbours, one
    // "Size" away: against 0.5 (GLSL) or "Treshold" (ARB).
    {"dither_average",
        kDitherHead + "void main() {\n"
                      "  vec2 at = gl_TexCoord[0].st;\n"
                      "  float l = 0.5 * (luminance(at - Size) + luminance(at + Size));\n"
                      "  gl_FragColor = vec4(vec3(step(0.5, l)), 1.0) * Color;\n"
                      "}\n",
        "!!ARBfp1.0\nPARAM luma = {0.299, 0.587, 0.114, 0};\nTEMP at, c, l, sum;\n"
        "SUB at, fragment.texcoord[0], program.local[1];\nTEX c, at, texture[0], 2D;\nDP3 sum.x, c, luma;\n"
        "ADD at, fragment.texcoord[0], program.local[1];\nTEX c, at, texture[0], 2D;\nDP3 l.x, c, luma;\nADD sum.x, sum.x, l.x;\n"
        "MUL sum.x, sum.x, {0.5, 0.5, 0.5, 0.5};\nSGE c, sum.x, program.local[2].x;\nMOV c.w, {1, 1, 1, 1};\n"
        "MUL result.color, c, program.local[0];\nEND\n"},
    {"dither_ordered", kTwoColourGLSL, kTwoColourARB},
    // Thresholds from "Pattern1" (white noise); black or "Color".
    {"dither_random",
        kDitherHead + "uniform sampler2D Pattern1;\n"
                      "void main() {\n"
                      "  float on = step(texture2D(Pattern1, gl_TexCoord[0].st * Size).r, luminance(gl_TexCoord[0].st));\n"
                      "  gl_FragColor = vec4(vec3(on), 1.0) * Color;\n"
                      "}\n",
        "!!ARBfp1.0\nPARAM luma = {0.299, 0.587, 0.114, 0};\nTEMP at, c, t;\n"
        "TEX c, fragment.texcoord[0], texture[0], 2D;\nDP3 c.x, c, luma;\n"
        "MUL at, fragment.texcoord[0], program.local[1];\nTEX t, at, texture[1], 2D;\n"
        "SGE c, c.x, t.x;\nMOV c.w, {1, 1, 1, 1};\nMUL result.color, c, program.local[0];\nEND\n"},
    {"dither_awp", kTwoColourGLSL, kTwoColourARB},
};

} // namespace

void addPrograms(DemoBuilder& demo)
{
    // Each stem is registered as GLSL first, then as ARB, in table order.
    for (const Pair& p : kPrograms) {
        // Prepending kPlainVertex gives each GLSL program the vertex stage that passes texture
        // coordinates through unchanged.
        demo.addGLSLProgram(std::string(p.stem) + ".glsl", kPlainVertex + p.glsl);
        // The ARB text is registered as it stands, with no vertex part added.
        demo.addFragmentProgram(std::string(p.stem) + ".fp", p.arb);
    }
    // edge is the colour one texel back on both axes minus the one a texel forward. Flat areas
    // give edge 0, so the output is 0.5 c + 0.25: a grey of 0.5 stays 0.5. Alpha is the texture's
    // own.
    demo.addGLSLProgram(kEmboss, kPlainVertex +
        "uniform sampler2D Texture;\nuniform vec4 Color;\nuniform vec2 TexelSize;\n"
        "void main() {\n"
        "  vec2 at = gl_TexCoord[0].st;\n"
        "  vec4 c = texture2D(Texture, at);\n"
        "  vec3 edge = texture2D(Texture, at - TexelSize).rgb - texture2D(Texture, at + TexelSize).rgb;\n"
        "  gl_FragColor = vec4(0.5 * c.rgb + 2.0 * edge + 0.25, c.a) * Color;\n"
        "}\n");
    // The decal is weighted by its alpha, so where its alpha is 0 the base passes unchanged.
    // Worked: a base of 0.5 and a decal of 0.5 at alpha 1 give 1 - 0.5 * 0.5 = 0.75. The output
    // alpha is the base's.
    demo.addGLSLProgram(kScreenBlend, kPlainVertex +
        "uniform sampler2D Texture0;\nuniform sampler2D Texture1;\nuniform vec4 Color;\n"
        "void main() {\n"
        "  vec4 base = texture2D(Texture0, gl_TexCoord[0].st);\n"
        "  vec4 decal = texture2D(Texture1, gl_TexCoord[0].st);\n"
        "  gl_FragColor = vec4(1.0 - (1.0 - base.rgb) * (1.0 - decal.rgb * decal.a), base.a) * Color;\n"
        "}\n");
}

// The pictures are generated in code and stored under the names the effects sample.
void addPatterns(DemoBuilder& demo)
{
    // The displacement map is 128 pixels on a side. Only bayer has a fixed size, 4 x 4.
    demo.addPicture("waves.png", waves(128));
    demo.addPicture("grain.png", grain(64));
    demo.addPicture("bayer.png", bayer());
    demo.addPicture("thresholds.png", noiseThresholds(64));
    demo.addPicture("halftone.png", halftone(32));
    // The first three values are the dark texel and the last three the light one. The two-colour
    // dither samples them at 0.25 and 0.75 across.
    demo.addPicture("palette.png", palette(20, 24, 60, 255, 236, 200));
}

} // namespace Example

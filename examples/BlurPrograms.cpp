/*
 * Builds four programs from two shared heads. kBlurVertex holds both GLSL stages, split by the
 * #vertexprogram and #fragmentprogram markers, along with a blurred() helper; kTapsARB holds the
 * five ARB taps. addBlurPrograms appends to each head the lines that scale or tint the taps and
 * store the colour.
 */
#include "BlurPrograms.h"

#include <string>

namespace Example {

namespace {

// The weights sum to 16, so a flat input passes unchanged: taps that are all 0.5 give (6 + 8 + 2)
// × 0.5 / 16 = 0.5.
const std::string kBlurVertex = "#vertexprogram\n"
                            "void main() {\n"
                            "  gl_Position = ftransform();\n"
                            "  gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
                            "}\n"
                            "#fragmentprogram\n"
                            "uniform sampler2D Texture0;\n"
                            "uniform vec2 scale;\n"
                            "uniform float factor;\n"
                            "vec4 blurred() {\n"
                            "  vec2 st = gl_TexCoord[0].st;\n"
                            "  return (6.0 * texture2D(Texture0, st)\n"
                            "        + 4.0 * (texture2D(Texture0, st - scale) + texture2D(Texture0, st + scale))\n"
                            "        + texture2D(Texture0, st - 2.0 * scale) + texture2D(Texture0, st + 2.0 * scale))"
                            " / 16.0;\n"
                            "}\n";

// The five taps into `c`, in sixteenths.
const std::string kTapsARB = "!!ARBfp1.0\n"
                             "TEMP st, c, t;\n"
                             "TEX c, fragment.texcoord[0], texture[0], 2D;\n"
                             "MUL c, c, 6;\n"
                             "SUB st, fragment.texcoord[0], program.local[1];\n"
                             "TEX t, st, texture[0], 2D;\nMAD c, t, 4, c;\n"
                             "ADD st, fragment.texcoord[0], program.local[1];\n"
                             "TEX t, st, texture[0], 2D;\nMAD c, t, 4, c;\n"
                             "MAD st, program.local[1], -2, fragment.texcoord[0];\n"
                             "TEX t, st, texture[0], 2D;\nADD c, c, t;\n"
                             "MAD st, program.local[1], 2, fragment.texcoord[0];\n"
                             "TEX t, st, texture[0], 2D;\nADD c, c, t;\n"
                             "MUL c, c, 0.0625;\n";

} // namespace

void addBlurPrograms(DemoBuilder& demo)
{
    // The head comes first because main calls blurred(), which GLSL needs declared before use.
    demo.addGLSLProgram("blur.glsl", kBlurVertex + "void main() { gl_FragColor = blurred() * factor; }\n");
    // The appended MUL writes the result, and END closes the program text that the head leaves
    // open.
    demo.addFragmentProgram("blur.fp", kTapsARB + "MUL result.color, c, program.local[0].x;\nEND\n");
    demo.addGLSLProgram("glow.glsl", kBlurVertex + "uniform vec3 color;\n"
                                               "void main() {\n"
                                               "  vec4 c = blurred();\n"
                                               "  gl_FragColor = vec4(c.rgb * factor + color, c.a);\n"
                                               "}\n");
    // MAD gives rgb × factor + color, while the MOV passes the blurred alpha through unscaled, as
    // glow.glsl does.
    demo.addFragmentProgram("glow.fp", kTapsARB + "MAD result.color.xyz, c, program.local[0].x, program.local[2];\n"
                                                  "MOV result.color.w, c.w;\nEND\n");
}

} // namespace Example

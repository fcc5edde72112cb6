#include "LightingPrograms.h"

#include "StateSets.h"

#include <string>

namespace Example {

namespace {

// Eye-space position and normal for the fragment stage.
const std::string kLightingVertex = "#vertexprogram\n"
                            "varying vec3 eyePosition;\n"
                            "varying vec3 eyeNormal;\n"
                            "void main() {\n"
                            "  eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);\n"
                            "  eyeNormal = gl_NormalMatrix * gl_Normal;\n"
                            "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                            "  gl_FrontColor = gl_Color;\n"
                            "  gl_Position = ftransform();\n"
                            "}\n";

// The fragment stage: `toLight` (towards the light, not normalised) and
// `reach` (the fall-off and cone, 0 to 1) come from each kind's part.
std::string fragment(const std::string& light)
{
    return "#fragmentprogram\n"
           "uniform sampler2D " + std::string(kSurfaceSampler) + ";\n"
           "varying vec3 eyePosition;\n"
           "varying vec3 eyeNormal;\n"
           "void main() {\n"
           "  vec3 toLight;\n"
           "  float reach = 1.0;\n" +
        light +
        "  vec3 l = normalize(toLight);\n"
        "  vec3 n = normalize(eyeNormal);\n"
        "  if (!gl_FrontFacing) n = -n;\n"
        "  float diffuse = max(dot(n, l), 0.0);\n"
        "  vec3 h = normalize(l - normalize(eyePosition));\n"
        "  float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), 32.0) : 0.0;\n"
        "  vec4 surface = texture2D(" + kSurfaceSampler + ", gl_TexCoord[0].st) * gl_Color;\n"
        "  gl_FragColor.rgb = surface.rgb * (gl_LightSource[0].ambient.rgb + reach * diffuse * gl_LightSource[0].diffuse.rgb)\n"
        "    + reach * specular * gl_LightSource[0].specular.rgb;\n"
        "  gl_FragColor.a = surface.a;\n"
        "}\n";
}

// The light's distance fall-off from its attenuation factors.
const std::string kFallOff = "  toLight = gl_LightSource[0].position.xyz - eyePosition;\n"
                             "  float d = length(toLight);\n"
                             "  reach = 1.0 / (gl_LightSource[0].constantAttenuation + d * (gl_LightSource[0].linearAttenuation\n"
                             "    + d * gl_LightSource[0].quadraticAttenuation));\n";

} // namespace

void addLightingPrograms(DemoBuilder& demo)
{
    // A directional light's position is the direction towards it.
    demo.addGLSLProgram("ppl_dirlight.glsl", kLightingVertex + fragment("  toLight = gl_LightSource[0].position.xyz;\n"));
    demo.addGLSLProgram("ppl_pointlight.glsl", kLightingVertex + fragment(kFallOff));
    // Inside the cone by the spot exponent, with an edge a little soft.
    demo.addGLSLProgram("ppl_spotlight.glsl", kLightingVertex + fragment(kFallOff +
        "  float spot = dot(normalize(-toLight), normalize(gl_LightSource[0].spotDirection));\n"
        "  float edge = gl_LightSource[0].spotCosCutoff;\n"
        "  reach *= smoothstep(edge, edge + 0.02, spot) * pow(max(spot, 0.0), gl_LightSource[0].spotExponent);\n"));
}

} // namespace Example

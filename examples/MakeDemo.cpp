// Writes the example demo: pictures drawn by this program, the DejaVu Sans
// font, a piece of music, meshes (tori in the own format and a LightWave
// globe mapped by a spherical projection), the state sets that texture them,
// two scenes made of them (one lit per pixel), GPU programs written for it
// (the blur, glow and lighting programs among them), and a sixty-six-second
// track that shows every effect built so far, as a gzip-compressed archive.
//   make_demo <music.ogg> <font.ttf> <out demo.ppz>
#include "BlurPrograms.h"
#include "DeformerRow.h"
#include "DemoBuilder.h"
#include "LightingPrograms.h"
#include "MeshControllerRow.h"
#include "MeshFiles.h"
#include "Parameters.h"
#include "Programs.h"
#include "Scenes.h"
#include "StateSets.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/BlendEffect.h"
#include "effects/BlocksEffect.h"
#include "effects/BlurEffect.h"
#include "effects/BoxBlurEffect.h"
#include "effects/CopyTextureEffect.h"
#include "effects/CreationQuadsEffect.h"
#include "effects/CreationRaysEffect.h"
#include "effects/DeformerEffect.h"
#include "effects/DiffusionEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DistortEffect.h"
#include "effects/DitherEffect.h"
#include "effects/FilterEffect.h"
#include "effects/GlowEffect.h"
#include "effects/ImageEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/NoiseEffect.h"
#include "effects/PixelateEffect.h"
#include "effects/PosterizeEffect.h"
#include "effects/RadialBlurEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/SceneEffect.h"
#include "effects/Sequence.h"
#include "effects/SpiralBlurEffect.h"
#include "effects/SplineBrushEffect.h"
#include "effects/TentacleEffect.h"
#include "effects/TextEffect.h"
#include "effects/TonemappingEffect.h"
#include "effects/TunnelEffect.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using Core::Ref;
using namespace Example;

const char* const kFont = "DejaVuSans.ttf";
const float kLength = 66.0f; // seconds, as long as the music

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class T>
Ref<T> timed(float start, float end)
{
    Ref<T> node(new T);
    node->setInterval({start, end});
    return node;
}

Ref<EFX::ImageEffect> image(const std::string& texture, float start, float end, int32_t size, const char* mode)
{
    auto effect = timed<EFX::ImageEffect>(start, end);
    setString(*effect, "Texture", texture);
    setInteger(*effect, "Width", size);
    setInteger(*effect, "Height", size);
    setChoice(*effect, "DrawMode", mode);
    return effect;
}

Ref<EFX::TextEffect> text(const std::string& words, float start, float end, float y, float scale)
{
    auto effect = timed<EFX::TextEffect>(start, end);
    setString(*effect, "Font", kFont);
    setString(*effect, "Text", words);
    setVector2(*effect, "Position", 320.0f, y);
    setVector2(*effect, "Scale", scale, scale);
    setChoice(*effect, "DrawMode", "src");
    return effect;
}

Ref<EFX::RenderTargetEffect> target(const std::string& name, const char* mask, float start, float end)
{
    auto effect = timed<EFX::RenderTargetEffect>(start, end);
    setString(*effect, "RenderTarget", name);
    setChoice(*effect, "ClearMask", mask);
    return effect;
}

Ref<EFX::Sequence> sequence(const std::string& name, float start, float end)
{
    auto node = timed<EFX::Sequence>(start, end);
    node->setName(name);
    return node;
}

// The sky and a turning ring drawn into the render target "scene", which the
// shader effects then filter: a target's picture reaches them the right way up.
void drawScene(EFX::Node& parent, float start, float end)
{
    parent.addChild(target("scene", "color, depth", start, end));
    auto sky = image("sky.png", start, end, 0, "src");
    setInteger(*sky, "Width", 640);
    setInteger(*sky, "Height", 480);
    parent.addChild(sky);
    auto ring = image("ring.png", start, end, 360, "additive");
    animate<Core::FloatVariable>(*ring, "Angle", "time * 40");
    parent.addChild(ring);
    parent.addChild(target("screen", "(none)", start, end));
}

// A shader effect of kind T over a picture, named by its "Texture".
template <class T>
Ref<T> filtered(const std::string& texture, float start, float end)
{
    auto effect = timed<T>(start, end);
    setString(*effect, "Texture", texture);
    setChoice(*effect, "DrawMode", "src");
    return effect;
}

// The scene through tone mapping with a rising exposure, pixels that shrink,
// colours in fewer and fewer steps, and ripples of a displacement map.
Ref<EFX::Sequence> filters(float start)
{
    auto node = sequence("shader filters", start, start + 6.0f);
    drawScene(*node, start, start + 6.0f);
    auto tone = filtered<EFX::TonemappingEffect>("scene", start, start + 1.5f);
    for (size_t channel = 0; channel < 3; ++channel)
        animate<Core::Vector4Variable>(*tone, "Color", "(time - " + std::to_string(start) + ") * 0.8", channel);
    node->addChild(tone);
    auto pixels = filtered<EFX::PixelateEffect>("scene", start + 1.5f, start + 3.0f);
    keyframes(*pixels, "PixelateSize", {{start + 1.5f, 48.0f}, {start + 3.0f, 2.0f}});
    node->addChild(pixels);
    auto steps = filtered<EFX::PosterizeEffect>("scene", start + 3.0f, start + 4.5f);
    keyframes(*steps, "PosterizeLevel", {{start + 3.0f, 12.0f}, {start + 4.5f, 2.0f}});
    node->addChild(steps);
    auto ripple = filtered<EFX::DisplacementEffect>("scene", start + 4.5f, start + 6.0f);
    setString(*ripple, "Displacement Map", "waves.png");
    setVector2(*ripple, "Displacement Scale", 40.0f, 40.0f);
    animate<Core::Vector2Variable>(*ripple, "Offset", "time * 60", 0);
    node->addChild(ripple);
    const char* names[] = {"tone mapping", "pixelate", "posterize", "displacement"};
    for (int i = 0; i < 4; ++i)
        node->addChild(text(names[i], start + 1.5f * static_cast<float>(i), start + 1.5f * static_cast<float>(i + 1), 440.0f, 1.0f));
    return node;
}

// The scene and the board blended by a program, with an embossed board
// swinging in the middle; then film grain over the scene; then the four
// dithers of the scene.
Ref<EFX::Sequence> blendNoiseDither(float start)
{
    auto node = sequence("blend, noise and dither", start, start + 6.0f);
    drawScene(*node, start, start + 6.0f);
    auto blend = timed<EFX::BlendEffect>(start, start + 1.5f);
    setString(*blend, "Base", "scene");
    setString(*blend, "Decal", "tiles.png");
    setString(*blend, "Blender", kScreenBlend);
    setChoice(*blend, "DrawMode", "src");
    node->addChild(blend);
    auto emboss = filtered<EFX::FilterEffect>("tiles.png", start, start + 1.5f);
    setString(*emboss, "Filter", kEmboss);
    setInteger(*emboss, "Rect. Width", 320);
    setInteger(*emboss, "Rect. Height", 240);
    animate<Core::Vector2Variable>(*emboss, "Position", "sin(time * 2) * 120", 0);
    node->addChild(emboss);
    node->addChild(text("blend and filter", start, start + 1.5f, 440.0f, 1.0f));

    node->addChild(filtered<EFX::TonemappingEffect>("scene", start + 1.5f, start + 3.0f));
    auto grain = timed<EFX::NoiseEffect>(start + 1.5f, start + 3.0f);
    setString(*grain, "Noise", "grain.png");
    setVector4(*grain, "Color", 1.0f, 1.0f, 1.0f, 0.35f);
    animate<Core::Vector2Variable>(*grain, "Offset", "floor(time * 24) * 37", 0);
    animate<Core::Vector2Variable>(*grain, "Offset", "floor(time * 24) * 11", 1);
    setChoice(*grain, "DrawMode", "src");
    node->addChild(grain);
    node->addChild(text("noise", start + 1.5f, start + 3.0f, 440.0f, 1.0f));

    const struct {
        const char* mode;
        const char* pattern1;
        const char* name;
    } dithers[] = {{"Average", "", "average dither"}, {"Ordered", "bayer.png", "ordered dither"},
        {"Random", "thresholds.png", "random dither"}, {"AWP", "halftone.png", "halftone dither"}};
    float at = start + 3.0f;
    for (const auto& d : dithers) {
        auto dither = filtered<EFX::DitherEffect>("scene", at, at + 0.75f);
        setString(*dither, "Pattern 1", d.pattern1);
        setString(*dither, "Pattern 2", "palette.png");
        setFloat(*dither, "Treshold", 0.5f);
        setVector4(*dither, "Color", 1.0f, 0.9f, 0.7f, 1.0f);
        setChoice(*dither, "Dither", d.mode);
        node->addChild(dither);
        node->addChild(text(d.name, at, at + 0.75f, 440.0f, 1.0f));
        at += 0.75f;
    }
    return node;
}

// Over four seconds from `start`: the board cut into blocks that fly apart
// and close again, a burst of rays from the centre, and the ring breaking
// into squares along an emitter that runs round it.
Ref<EFX::Sequence> generative(float start)
{
    const float end = start + 4.0f;
    auto section = sequence("generative", start, end);
    auto grid = timed<EFX::BlocksEffect>(start, end);
    setString(*grid, "Texture", "tiles.png");
    setInteger(*grid, "Rows", 12);
    setInteger(*grid, "Cols", 16);
    setFloat(*grid, "Distance", 0.5f);
    setFloat(*grid, "Angle", 180.0f);
    setFloat(*grid, "Randomness", 0.6f);
    setFloat(*grid, "Outline", 1.5f);
    keyframes(*grid, "Closure", {{start, 0.0f}, {start + 2.0f, 1.0f}, {end, 0.0f}});
    setChoice(*grid, "DrawMode", "src");
    section->addChild(grid);

    auto rays = timed<EFX::CreationRaysEffect>(start, end - 0.5f);
    setString(*rays, "Texture", "sky.png");
    setFloat(*rays, "Frequency", 80.0f);
    setFloat(*rays, "Size", 0.15f);
    setFloat(*rays, "Radius", 1.0f);
    setFloat(*rays, "Duration", 0.8f);
    setFloat(*rays, "LineSize", 3.0f);
    setFloat(*rays, "Randomness", 0.1f);
    setChoice(*rays, "DrawMode", "additive");
    section->addChild(rays);

    auto squares = timed<EFX::CreationQuadsEffect>(start + 0.5f, end);
    setString(*squares, "Texture", "ring.png");
    animate<Core::Vector2Variable>(*squares, "Position", "0.35 * sin(time * 3)", 0);
    animate<Core::Vector2Variable>(*squares, "Position", "0.35 * cos(time * 3)", 1);
    setFloat(*squares, "Frequency", 60.0f);
    setFloat(*squares, "Size", 0.08f);
    setFloat(*squares, "Radius", 0.5f);
    setFloat(*squares, "Duration", 1.2f);
    setFloat(*squares, "Randomness", 0.05f);
    setChoice(*squares, "DrawMode", "additive");
    section->addChild(squares);
    section->addChild(text("rays, squares and blocks", start, end, 440.0f, 1.0f));
    return section;
}

// Over four seconds from `start`: a flight through a rippling tunnel that
// opens on the sky, and a tentacle reaching for a glowing target that circles
// the screen.
Ref<EFX::Sequence> flight(float start)
{
    const float end = start + 4.0f;
    auto section = sequence("tunnel and tentacle", start, end);
    auto tube = timed<EFX::TunnelEffect>(start, end);
    setString(*tube, "Texture", "tiles.png");
    animate<Core::FloatVariable>(*tube, "Param 6", "0 - time * 0.6"); // the walls stream past
    animate<Core::Vector2Variable>(*tube, "Position", "sin(time * 1.5) * 3", 0);
    animate<Core::Vector2Variable>(*tube, "Position", "cos(time * 1.1) * 2", 1);
    animate<Core::FloatVariable>(*tube, "Rotation", "sin(time) * 10");
    section->addChild(tube);

    const char* targetX = "sin(time * 1.3) * 220";
    const char* targetY = "cos(time * 0.9) * 150";
    auto target = image("ring.png", start, end, 60, "additive");
    animate<Core::Vector2Variable>(*target, "Position", targetX, 0);
    animate<Core::Vector2Variable>(*target, "Position", targetY, 1);
    section->addChild(target);
    auto arm = timed<EFX::TentacleEffect>(start, end);
    setString(*arm, "Texture", "ring.png");
    setInteger(*arm, "Num. Joints", 24);
    setFloat(*arm, "Length", 360.0f);
    setFloat(*arm, "Start Size", 40.0f);
    setFloat(*arm, "End Size", 8.0f);
    setFloat(*arm, "Max. Change", 0.01f);
    setVector2(*arm, "Position", 320.0f, 470.0f);
    setFloat(*arm, "Direction", 1.5707964f); // up the screen
    animate<Core::Vector2Variable>(*arm, "Effector", targetX, 0);
    animate<Core::Vector2Variable>(*arm, "Effector", targetY, 1);
    setChoice(*arm, "DrawMode", "additive");
    section->addChild(arm);
    section->addChild(text("tunnel and tentacle", start, end, 40.0f, 1.0f));
    return section;
}

// An enumeration that steps through its items from `first` at `start` to
// `last` at `end`, one item after another.
void stepThrough(EFX::Node& node, const std::string& key, float start, float end, int first, int last)
{
    Ref<Math::Envelope> envelope(new Math::Envelope);
    envelope->addKey(Math::Envelope::makeLinearKey(static_cast<float>(first), start));
    envelope->addKey(Math::Envelope::makeLinearKey(static_cast<float>(last) + 0.99f, end));
    variable<Core::EnumVariable>(node, key).setEnvelope(envelope);
}

// The board through texture grids: shimmering, bent along a path by one
// operator after another, then through every diffusion type.
Ref<EFX::Sequence> grids(float start, float end)
{
    auto node = sequence("texture grids", start, end);
    const float bend = start + 3.0f;
    const float diffuse = start + 6.5f;
    auto shimmer = timed<EFX::DistortEffect>(start, bend);
    setString(*shimmer, "Texture", "tiles.png");
    setFloat(*shimmer, "Frequency", 12.0f);
    keyframes(*shimmer, "Distort", {{start, 0.0f}, {start + 1.5f, 0.04f}, {bend, 0.0f}});
    node->addChild(shimmer);
    node->addChild(text("distort", start, bend, 440.0f, 1.0f));

    auto path = timed<EFX::DeformerEffect>(bend, diffuse);
    setString(*path, "Texture", "tiles.png");
    setVector2(*path, "Position", 0.5f, 0.5f);
    animate<Core::Vector2Variable>(*path, "Position", "0.3 * sin(time * 2)", 0);
    animate<Core::Vector2Variable>(*path, "Position", "0.25 * cos(time * 3)", 1);
    setFloat(*path, "Radius", 0.25f);
    setFloat(*path, "Pressure", 0.5f);
    setFloat(*path, "Duration", 0.5f);
    setFloat(*path, "Randomness", 0.2f);
    setFloat(*path, "Segments", 12.0f);
    stepThrough(*path, "Operator", bend, diffuse, EFX::DeformerEffect::Twirl, EFX::DeformerEffect::Wave);
    node->addChild(path);
    node->addChild(text("deformer", bend, diffuse, 440.0f, 1.0f));

    auto swirl = timed<EFX::DiffusionEffect>(diffuse, end);
    setString(*swirl, "Texture", "tiles.png");
    setInteger(*swirl, "Resolution", 24);
    stepThrough(*swirl, "Type", diffuse, end, EFX::DiffusionEffect::TopLeft, EFX::DiffusionEffect::WildZ2);
    animate<Core::Vector2Variable>(*swirl, "Scale", "0.3 * sin(time * 4)", 0);
    node->addChild(swirl);
    node->addChild(image("ring.png", diffuse, end, 300, "additive"));
    node->addChild(text("diffusion", diffuse, end, 440.0f, 1.0f));
    return node;
}

// A blur of kind T from the source into the destination.
template <class T>
Ref<T> blurred(const std::string& source, const std::string& destination, float start, float end)
{
    auto effect = timed<T>(start, end);
    setString(*effect, "Source", source);
    setString(*effect, "Destination", destination);
    return effect;
}

// Over four seconds from `start`: the board drawn into its render target and
// the ring copied from the frame, both blurred five ways into textures of
// their own (the blurs use the frame's lower-left corner as scratch, so the
// sky is drawn again over it), and the five results shown side by side.
Ref<EFX::Sequence> blurs(float start)
{
    const float end = start + 4.0f;
    auto section = sequence("blurs", start, end);
    auto into = target("board", "color, depth", start, end);
    setVector4(*into, "Color", 0.1f, 0.1f, 0.3f, 1.0f);
    section->addChild(into);
    auto board = image("tiles.png", start, end, 480, "src");
    animate<Core::FloatVariable>(*board, "Angle", "time * 30");
    section->addChild(board);
    section->addChild(target("screen", "(none)", start, end));
    auto ring = image("ring.png", start, end, 256, "additive");
    animate<Core::FloatVariable>(*ring, "Angle", "time * 60");
    section->addChild(ring);
    auto copy = timed<EFX::CopyTextureEffect>(start, end);
    setString(*copy, "Destination", "copy");
    section->addChild(copy);

    // Reaches that grow over the section.
    const std::string grow = "(time - " + std::to_string(static_cast<int>(start)) + ") * ";
    auto box = blurred<EFX::BoxBlurEffect>("board", "box", start, end);
    animate<Core::IntegerVariable>(*box, "Radius", grow + "8 + 1");
    section->addChild(box);
    auto radial = blurred<EFX::RadialBlurEffect>("copy", "radial", start, end);
    animate<Core::IntegerVariable>(*radial, "Radius", grow + "8 + 2");
    setVector2(*radial, "Origin", 0.4f, 0.45f);
    section->addChild(radial);
    auto spiral = blurred<EFX::SpiralBlurEffect>("board", "spiral", start, end);
    setInteger(*spiral, "Radius", 16);
    animate<Core::FloatVariable>(*spiral, "Twist", grow + "20");
    section->addChild(spiral);
    auto soft = blurred<EFX::BlurEffect>("board", "soft", start, end);
    animate<Core::IntegerVariable>(*soft, "Iterations", grow + "3 + 1");
    section->addChild(soft);
    auto glow = blurred<EFX::GlowEffect>("copy", "glow", start, end);
    setInteger(*glow, "Iterations", 3);
    setFloat(*glow, "Multiply", 1.5f);
    setVector4(*glow, "Color", 0.1f, 0.05f, 0.0f, 0.0f);
    section->addChild(glow);

    auto sky = image("sky.png", start, end, 0, "src");
    setInteger(*sky, "Width", 640);
    setInteger(*sky, "Height", 480);
    section->addChild(sky);
    const struct {
        const char* texture;
        float x, y;
    } shown[] = {{"box", 110, 130}, {"radial", 320, 130}, {"spiral", 530, 130}, {"soft", 215, 340}, {"glow", 425, 340}};
    for (const auto& s : shown) {
        auto result = image(s.texture, start, end, 190, "src");
        setVector2(*result, "Position", s.x, s.y);
        section->addChild(result);
    }
    section->addChild(text("box, radial, spiral, program blur and glow", start, end, 460.0f, 0.8f));
    return section;
}

// Over eight seconds from `start`: a board of tiles bursting into sprites; a
// larger board cut by knives and thrown apart; a brush stroke along a
// looping path that uncovers the tiles under the sky.
Ref<EFX::Sequence> breakUp(float start)
{
    const float knife = start + 3.0f;
    const float brushing = start + 5.5f;
    const float end = start + 8.0f;
    auto section = sequence("break up", start, end);
    auto burst = timed<EFX::BitmapExplosionEffect>(start, knife);
    setString(*burst, "Texture", "board64.png");
    setString(*burst, "Particle", "dot.png");
    setChoice(*burst, "DrawMode", "src");
    setFloat(*burst, "Scale", 0.6f);
    keyframes(*burst, "Explode", {{start, 0.0f}, {start + 0.8f, 0.0f}, {knife, 1.2f}});
    keyframes(*burst, "Angle", {{start, 0.0f}, {knife, 120.0f}});
    section->addChild(burst);
    section->addChild(text("bitmap explosion", start, knife, 440.0f, 1.0f));

    auto cut = timed<EFX::KnifeExplosionEffect>(knife, brushing);
    setString(*cut, "Texture", "tiles.png");
    setInteger(*cut, "Knives", 12);
    setVector2(*cut, "Position", 0.5f, 0.45f);
    keyframes(*cut, "Explode", {{knife, 0.0f}, {knife + 0.5f, 0.0f}, {brushing, 1.2f}});
    keyframes(*cut, "Angle", {{knife, 0.0f}, {brushing, 20.0f}});
    setFloat(*cut, "Gravity", 0.4f);
    section->addChild(cut);
    section->addChild(text("knife explosion", knife, brushing, 440.0f, 1.0f));

    auto under = image("tiles.png", brushing, end, 0, "src");
    setInteger(*under, "Width", 640);
    setInteger(*under, "Height", 480);
    section->addChild(under);
    auto brush = timed<EFX::SplineBrushEffect>(brushing, end);
    setString(*brush, "Texture", "sky.png");
    setString(*brush, "Brush", "dot.png");
    setFloat(*brush, "BrushSize", 48.0f);
    setFloat(*brush, "Segments", 40.0f);
    // A figure of eight about the centre, starting there.
    const std::string phase = std::to_string(2.5f * brushing);
    animate<Core::Vector2Variable>(*brush, "Position", "200 * sin(time * 2.5 - " + phase + ")", 0);
    animate<Core::Vector2Variable>(*brush, "Position", "140 * sin(time * 5 - 2 * " + phase + ")", 1);
    section->addChild(brush);
    section->addChild(text("spline brush", brushing, end, 440.0f, 1.0f));
    return section;
}

// A scene effect drawing the scene from its own time 0 at `start`.
Ref<EFX::SceneEffect> sceneView(const std::string& scene, float start, float end)
{
    auto view = timed<EFX::SceneEffect>(start, end);
    setString(*view, "Scene", scene);
    setFloat(*view, "Time Offset", -start);
    return view;
}

// Over twelve seconds from `start`: the scene "world", lit and textured,
// through its wide camera and then its flying one; then the deformer and
// mesh-controller rows of the scene "lab", lit per pixel by a sun, a lamp
// and a spot in turn.
Ref<EFX::Sequence> scene3d(float start)
{
    const float lit = start + 6.0f;
    const float end = start + 12.0f;
    auto section = sequence("3-D scenes", start, end);
    section->addChild(sceneView("world", start, lit));
    section->addChild(text("3-D scenes", start, lit, 440.0f, 1.0f));
    section->addChild(sceneView("lab", lit, end));
    const char* lights[] = {"per-pixel lighting: sun", "per-pixel lighting: lamp", "per-pixel lighting: spot"};
    for (int i = 0; i < 3; ++i)
        section->addChild(text(lights[i], lit + 2.0f * static_cast<float>(i), lit + 2.0f * static_cast<float>(i + 1), 440.0f, 1.0f));
    return section;
}

// A sky behind everything; then a turning ring under the title; a spinning
// board drawn into a render target and shown turning the other way; the
// frame copied into a texture and drawn back in four draw modes; the
// generative effects; the tunnel and the tentacle; the shader filters, noise
// and dithers; the board through texture grids; the blurs; the pictures broken
// up; last, two 3-D scenes.
Ref<EFX::Track> show()
{
    auto track = timed<EFX::Track>(0.0f, kLength);
    track->setName("example");
    auto sky = image("sky.png", 0.0f, kLength, 0, "src");
    setInteger(*sky, "Width", 640);
    setInteger(*sky, "Height", 480);
    track->addChild(sky);

    auto title = sequence("title", 0.0f, 4.0f);
    auto ring = image("ring.png", 0.0f, 4.0f, 300, "additive");
    animate<Core::FloatVariable>(*ring, "Angle", "time * 90");
    title->addChild(ring);
    auto name = text("Kelvar", 0.0f, 4.0f, 240.0f, 2.0f);
    animate<Core::Vector4Variable>(*name, "Color", "time / 2 - 1", 3); // fades in over two seconds
    keyframes(*name, "Angle", {{0.0f, -30.0f}, {2.0f, 0.0f}});         // and turns into place
    title->addChild(name);
    track->addChild(title);

    auto offscreen = sequence("render target", 4.0f, 8.0f);
    auto into = target("board", "color, depth", 4.0f, 8.0f);
    setVector4(*into, "Color", 0.1f, 0.1f, 0.3f, 1.0f);
    offscreen->addChild(into);
    auto board = image("tiles.png", 4.0f, 8.0f, 480, "src");
    animate<Core::FloatVariable>(*board, "Angle", "time * 30");
    offscreen->addChild(board);
    offscreen->addChild(image("ring.png", 4.0f, 8.0f, 400, "additive"));
    offscreen->addChild(target("screen", "(none)", 4.0f, 8.0f));
    auto shown = image("board", 4.0f, 8.0f, 360, "src");
    animate<Core::FloatVariable>(*shown, "Angle", "0 - time * 20");
    offscreen->addChild(shown);
    offscreen->addChild(text("render targets", 4.0f, 8.0f, 440.0f, 1.0f));
    track->addChild(offscreen);

    auto copies = sequence("copies", 8.0f, 12.0f);
    auto big = image("ring.png", 8.0f, 12.0f, 420, "additive");
    animate<Core::FloatVariable>(*big, "Angle", "time * 45");
    copies->addChild(big);
    auto copy = timed<EFX::CopyTextureEffect>(8.0f, 12.0f);
    setString(*copy, "Destination", "copy");
    copies->addChild(copy);
    const struct {
        const char* mode;
        float x, y;
    } corners[] = {{"screen", 120, 100}, {"multiply", 520, 100}, {"difference", 120, 380}, {"overlay", 520, 380}};
    for (const auto& c : corners) {
        auto quarter = image("copy", 8.0f, 12.0f, 200, c.mode);
        setVector2(*quarter, "Position", c.x, c.y);
        animate<Core::FloatVariable>(*quarter, "Angle", "time * 20");
        copies->addChild(quarter);
    }
    copies->addChild(text("copies and draw modes", 8.0f, 12.0f, 240.0f, 1.0f));
    track->addChild(copies);
    track->addChild(generative(12.0f));
    track->addChild(flight(16.0f));
    track->addChild(filters(20.0f));
    track->addChild(blendNoiseDither(26.0f));
    track->addChild(grids(32.0f, 42.0f));
    track->addChild(blurs(42.0f));
    track->addChild(breakUp(46.0f));
    track->addChild(scene3d(54.0f));
    return track;
}

void make(const std::string& musicPath, const std::string& fontPath, const std::string& outPath)
{
    DemoBuilder demo;
    demo.addResource(plainResource("music.ogg", readFile(musicPath)));
    demo.addFont(kFont, readFile(fontPath), 24);
    demo.addPicture("sky.png", sky(256));
    demo.addPicture("ring.png", ring(256));
    demo.addPicture("tiles.png", tiles(256, 8));
    demo.addPicture("board64.png", tiles(64, 4));
    demo.addPicture("dot.png", dot(32));
    demo.addRenderTarget("board", 512, 512);
    demo.addRenderTarget("scene", 512, 512);
    demo.addInternalTexture("copy", 256, 256);
    for (const char* blurred : {"box", "radial", "spiral", "soft", "glow"})
        demo.addInternalTexture(blurred, 256, 256);
    addBlurPrograms(demo);
    // The meshes' materials, found by name as the meshes load.
    addTexturedStateSet(demo, "tiles", "tiles.png");
    addTexturedStateSet(demo, "sky", "sky.png");
    addGlowStateSet(demo, "glow", "ring.png");
    addGlowStateSet(demo, "sprite", "dot.png");
    // Normals, texture coordinates, buffers made at the first draw.
    const uint16_t meshFlags = 0x0B;
    demo.addMesh("torus.msh", mshFile(torus(1.0f, 0.35f, 48, 24, "tiles")), meshFlags);
    demo.addMesh("globe.lwo", lwoSphere(24, 48, "sky", "", 2), meshFlags);
    demo.addScene(world());
    demo.addScene(lab(deformerRow(demo), meshControllerRow(demo)));
    addLightingPrograms(demo);
    addPatterns(demo);
    addPrograms(demo);
    demo.setTrack(show());
    demo.writeCompressed(outPath);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_demo <music.ogg> <font.ttf> <out demo.ppz>\n");
        return 2;
    }
    try {
        make(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}

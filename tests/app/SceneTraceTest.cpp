// The real `kelvar` under apitrace, playing two scene effects: a scene under
// fixed-function lighting, then one lit per pixel with a pass per light. One
// frame of the trace shows each effect's steps and the passes in order.
#include "effects/SceneEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/MeshFiles.h"
#include "examples/Parameters.h"
#include "render/RendResource.h"
#include "render/ShaderLibrary.h"
#include "render/States.h"
#include "scene/Camera.h"
#include "scene/Group.h"
#include "scene/Light.h"
#include "scene/MeshLibrary.h"
#include "scene/Model.h"
#include "scene/ScenePPL.h"
#include "support/ByteWriter.h"
#include "support/CallTrace.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using Core::Ref;
using TestSupport::TracedCall;

template <class T>
Ref<T> node(const std::string& name, const Math::Vector3& position)
{
    Ref<T> made(new T);
    made->setName(name);
    made->setPosition(position);
    return made;
}

// A model at the origin, the lights, and a camera 10 units up the z axis.
void fill(SG::Scene& scene, const std::string& name, const std::vector<Ref<SG::Node>>& lights)
{
    scene.setName(name);
    auto root = node<SG::Group>("root", {0, 0, 0});
    auto model = node<SG::Model>("model", {0, 0, 0});
    model->setMesh(SG::MeshLibrary::instance().find("ring.msh"));
    root->addChild(model);
    for (const auto& light : lights)
        root->addChild(light);
    auto camera = node<SG::PerspectiveCamera>("eye", {0, 0, 10});
    root->addChild(camera);
    scene.setRoot(root);
    scene.addCamera(camera, 0.0f);
}

template <class T>
Ref<Rend::State> state(const std::string& record)
{
    Ref<T> made(new T);
    std::istringstream in(record);
    made->read(in);
    return made;
}

// The model's material blends (source alpha, one) and passes every depth
// test without writing depth, so its apply and restore show in the trace.
Ref<Rend::Shader> material()
{
    Ref<Rend::Shader> shader(new Rend::Shader("ring"));
    // On, flag, not separate, GL_SRC_ALPHA, GL_ONE, alpha factors, add, colour.
    shader->addState(state<Rend::BlendState>(
        TestSupport::ByteWriter().u8(1).u8(1).u8(0).i32(4).i32(1).i32(0).i32(0).i32(1).f32(0).f32(0).f32(0).f32(0).data()));
    // On, no depth writes, GL_ALWAYS.
    shader->addState(state<Rend::ZBufferState>(TestSupport::ByteWriter().u8(1).u8(0).i32(7).data()));
    return shader;
}

const struct {
    const char* name;
    const char* colour;
} kPrograms[] = {{"ppl_dirlight.glsl", "1.0, 0.0, 0.0, 1.0"}, {"ppl_pointlight.glsl", "0.0, 1.0, 0.0, 1.0"},
    {"ppl_spotlight.glsl", "0.0, 0.0, 1.0, 1.0"}};

// "lit": the model under a directional light. "ppl": the model lit per pixel
// by a directional light at depth -10, a spot light at depth 10 and a point
// light (drawn late), so the passes run in that order.
std::string archive()
{
    Example::DemoBuilder demo;
    // "renderer.rend" writes the state sets; the mesh takes "ring" as its material.
    Rend::ShaderLibrary::instance().add(material());
    demo.addResource(Ref<Core::Resource>(new Rend::RendResource));
    demo.addMesh("ring.msh", Example::mshFile(Example::torus(1.0f, 0.3f, 8, 6, "ring")), SG::Mesh::Normals);
    for (const auto& p : kPrograms)
        demo.addGLSLProgram(p.name, std::string("#vertexprogram\nvoid main() { gl_Position = ftransform(); }\n"
                                                "#fragmentprogram\nvoid main() { gl_FragColor = vec4(") +
                                        p.colour + "); }\n");
    Ref<SG::Scene> lit(new SG::Scene);
    fill(*lit, "lit", {node<SG::DirectionalLight>("sun", {0, 5, 5})});
    demo.addScene(lit);
    Ref<SG::ScenePPL> ppl(new SG::ScenePPL);
    fill(*ppl, "ppl",
        {node<SG::PointLight>("lamp", {0, 2, 2}), node<SG::SpotLight>("spot", {0, 0, 1}),
            node<SG::DirectionalLight>("sun", {0, 0, -1})});
    demo.addScene(ppl);

    // A minute: the trace ends the show once a frame has drawn the scenes,
    // however long a busy machine takes to that frame.
    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 60.0f});
    for (const char* name : {"lit", "ppl"}) {
        Ref<EFX::SceneEffect> effect(new EFX::SceneEffect);
        effect->setInterval({0.0f, 60.0f});
        Example::setString(*effect, "Scene", name);
        track->addChild(effect);
    }
    demo.setTrack(track);
    const std::string bytes = demo.bytes();
    Rend::ShaderLibrary::destroy();
    return bytes;
}

struct Trace {
    std::map<std::string, std::string> programs; // object by program file name
    std::vector<std::vector<TracedCall>> effects; // each scene effect's calls, push to pop
};

// The lighting programs' objects, known by the colour their fragment shader
// writes (a source spans several lines of the dump).
std::map<std::string, std::string> programObjects(const std::string& dump)
{
    std::map<double, std::string> sources; // shader object -> program name
    std::map<std::string, std::string> programs;
    double shader = 0;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (const auto call = TestSupport::parseCall(line)) {
            const std::vector<double> numbers = call->numbers();
            if (call->name == "glShaderSourceARB")
                shader = numbers.at(0);
            else if (call->name == "glAttachObjectARB" && sources.count(numbers.at(1)))
                programs[sources[numbers.at(1)]] = std::to_string(static_cast<int>(numbers.at(0)));
            continue;
        }
        for (const auto& p : kPrograms)
            if (line.find(std::string("vec4(") + p.colour + ")") != std::string::npos)
                sources[shader] = p.name;
    }
    return programs;
}

// The first frame that draws the scenes, cut into its scene effects.
const Trace& trace()
{
    static const Trace traced = [] {
        TestSupport::TempDir dir;
        dir.write("demo.ppc", archive());
        // Enough once a whole frame has lit a scene.
        const auto litFrame = [](const std::string& dump) {
            const size_t light = dump.find("glLightfv(");
            return light != std::string::npos && dump.find("glXSwapBuffers(", light) != std::string::npos;
        };
        const std::string dump = TestSupport::traceDump(
            APITRACE, {"/bin/sh", "-c", "cd '" + dir.dir().string() + "' && exec " KELVAR}, litFrame);
        Trace t;
        t.programs = programObjects(dump);
        bool drawn = false;
        std::vector<TracedCall> effect;
        bool inside = false;
        for (const TracedCall& call : TestSupport::tracedCalls(dump)) {
            if (call.name == "glXSwapBuffers" && drawn)
                break;
            if (call.name == "glXSwapBuffers")
                t.effects.clear();
            if (call.text() == "glPushAttrib(mask = GL_ENABLE_BIT)") {
                inside = true;
                effect.clear();
            }
            if (inside)
                effect.push_back(call);
            if (inside && call.name == "glPopAttrib") {
                inside = false;
                t.effects.push_back(effect);
            }
            drawn = drawn || call.name == "glLightfv";
        }
        return t;
    }();
    return traced;
}

using Calls = std::vector<std::string>;

// Empty when the calls hold each run's calls one after another (each call
// starting as written), the runs in order with any calls between them;
// otherwise names the first run not found.
std::string missingRun(const std::vector<TracedCall>& calls, const std::vector<Calls>& runs)
{
    size_t from = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        const Calls& run = runs[r];
        bool found = false;
        for (size_t at = from; at + run.size() <= calls.size() && !found; ++at) {
            found = true;
            for (size_t i = 0; i < run.size() && found; ++i)
                found = calls[at + i].text().rfind(run[i], 0) == 0;
            if (found)
                from = at + run.size();
        }
        if (!found)
            return "run " + std::to_string(r) + " not found in order: " + run.front() + (run.size() > 1 ? " ..." : "");
    }
    return {};
}

const Calls kSceneState = {"glPushAttrib(mask = GL_ENABLE_BIT)", "glMatrixMode(mode = GL_PROJECTION)", "glPushMatrix()",
    "glMatrixMode(mode = GL_MODELVIEW)", "glPushMatrix()", "glEnable(cap = GL_DEPTH_TEST)",
    "glDepthFunc(func = GL_LEQUAL)", "glEnable(cap = GL_COLOR_MATERIAL)",
    "glColorMaterial(face = GL_FRONT_AND_BACK, mode = GL_AMBIENT_AND_DIFFUSE)", "glEnable(cap = GL_NORMALIZE)",
    "glCullFace(mode = GL_BACK)", "glFrontFace(mode = GL_CCW)", "glDepthFunc(func = GL_LEQUAL)",
    "glBlendFunc(sfactor = GL_SRC_ALPHA, dfactor = GL_ONE_MINUS_SRC_ALPHA)"};
// The renderer's default depth state, the last kind that a state reset applies.
const Calls kStateReset = {"glEnable(cap = GL_DEPTH_TEST)", "glDepthFunc(func = GL_LESS)", "glDepthMask(flag = GL_TRUE)"};
const Calls kCamera = {"glMatrixMode(mode = GL_PROJECTION)", "glLoadIdentity()", "glMultMatrixd(",
    "glMatrixMode(mode = GL_MODELVIEW)", "glLoadMatrixf(m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1})"};
const Calls kNoCamera = {"glMatrixMode(mode = GL_PROJECTION)", "glLoadIdentity()", "glMatrixMode(mode = GL_MODELVIEW)",
    "glLoadIdentity()"};
const Calls kLightsOn = {"glEnable(cap = GL_LIGHT0)", "glEnable(cap = GL_LIGHTING)"};
const Calls kLightsOff = {"glDisable(cap = GL_LIGHT0)", "glDisable(cap = GL_LIGHTING)"};
const Calls kDraw = {"glDrawElements("};
const Calls kRestore = {"glMatrixMode(mode = GL_PROJECTION)", "glPopMatrix()", "glMatrixMode(mode = GL_MODELVIEW)",
    "glPopMatrix()", "glCullFace(mode = GL_BACK)", "glFrontFace(mode = GL_CCW)", "glDepthFunc(func = GL_LEQUAL)",
    "glBlendFunc(sfactor = GL_SRC_ALPHA, dfactor = GL_ONE_MINUS_SRC_ALPHA)", "glPopAttrib()"};

Calls lightAt(const std::string& position)
{
    return {"glLightfv(light = GL_LIGHT0, pname = GL_POSITION, params = {" + position + "})"};
}

Calls use(const std::string& program)
{
    return {"glUseProgramObjectARB(programObj = " + program + ")"};
}

// Each scene effect begins with its state for scene drawing and ends with
// the restore; in between, a state reset, the camera, the lights under it,
// the draws, no camera, the lights off, a state reset. The per-pixel scene
// draws once per light, binding the light kind's program first.
TEST(SceneTrace, SceneEffectsAndPerPixelPassesCallInOrder)
{
    const Trace& t = trace();
    ASSERT_EQ(t.effects.size(), 2u);
    ASSERT_EQ(t.programs.size(), 3u);
    const std::string dir = t.programs.at("ppl_dirlight.glsl");
    const std::string spot = t.programs.at("ppl_spotlight.glsl");
    const std::string point = t.programs.at("ppl_pointlight.glsl");

    const std::vector<Calls> lit = {kSceneState, kStateReset, kCamera, lightAt("0, 0, 1, 0"), kLightsOn, kDraw, kNoCamera,
        kLightsOff, kStateReset, kRestore};
    const std::vector<Calls> ppl = {kSceneState, kStateReset, kCamera, use(dir), lightAt("0, 0, 1, 0"), kLightsOn, kDraw,
        kLightsOff, {use("0")[0], use(spot)[0]}, lightAt("0, 0, 1, 1"), kLightsOn, kDraw, kLightsOff,
        {use("0")[0], use(point)[0]}, lightAt("0, 2, 2, 1"), kLightsOn, kDraw, kLightsOff, use("0"), kNoCamera,
        kStateReset, kRestore};
    const std::vector<Calls>* expected[] = {&lit, &ppl};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "lit" : "ppl");
        const std::vector<TracedCall>& calls = t.effects[i];
        ASSERT_GE(calls.size(), kSceneState.size() + kRestore.size());
        const std::vector<TracedCall> head(calls.begin(), calls.begin() + kSceneState.size());
        const std::vector<TracedCall> tail(calls.end() - kRestore.size(), calls.end());
        EXPECT_EQ(missingRun(head, {kSceneState}), "");
        EXPECT_EQ(missingRun(tail, {kRestore}), "");
        EXPECT_EQ(missingRun(calls, *expected[i]), "");
    }
    // No program is bound but for the passes.
    std::vector<std::string> binds;
    for (const auto& effect : t.effects)
        for (const TracedCall& call : effect)
            if (call.name == "glUseProgramObjectARB")
                binds.push_back(call.text());
    EXPECT_EQ(binds, (std::vector<std::string>{use(dir)[0], use("0")[0], use(spot)[0], use("0")[0], use(point)[0],
                         use("0")[0]}));
}

// The state each draw meets: the first pass applies the material's blend
// and depth states; the later passes keep what its restore left.
TEST(SceneTrace, LaterPassesKeepTheStateTheFirstLeft)
{
    std::vector<std::string> draws;
    for (const auto& effect : trace().effects) {
        std::string blend = "?", depthFunc = "?", depthMask = "?";
        for (const TracedCall& call : effect) {
            if (call.text() == "glEnable(cap = GL_BLEND)" || call.text() == "glDisable(cap = GL_BLEND)")
                blend = call.name;
            else if (call.name == "glBlendFunc")
                blend += " " + call.arguments;
            else if (call.name == "glDepthFunc")
                depthFunc = call.arguments;
            else if (call.name == "glDepthMask")
                depthMask = call.arguments;
            else if (call.name == "glDrawElements")
                draws.push_back(blend + ", " + depthFunc + ", " + depthMask);
        }
    }
    const std::string first =
        "glEnable sfactor = GL_SRC_ALPHA, dfactor = GL_ONE, func = GL_ALWAYS, flag = GL_FALSE";
    const std::string later = "glDisable, func = GL_LESS, flag = GL_TRUE";
    EXPECT_EQ(draws, (std::vector<std::string>{first, first, later, later}));
}

} // namespace

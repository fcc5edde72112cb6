#pragma once
// The application on a test archive, with two additions for the shader
// effects: the test replaces the renderer's programs of a name with its own
// texts, and draws one effect alone in a fresh frame, checking that the
// effect leaves no GL error and the state the shader frame promises.
#include "effects/Node.h"
#include "render/Extensions.h"
#include "render/GLSLProgram.h"
#include "support/DemoArchive.h"
#include "support/TrackHarness.h"
#include "../render/GLStateQuery.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ShaderTest {

// The program path the driver's extensions select.
enum class Path { GLSL, ARB, None };

inline Path path()
{
    const Rend::Extensions& e = Rend::extensions();
    if (e.ARB_shader_objects && e.ARB_vertex_shader && e.ARB_fragment_shader)
        return Path::GLSL;
    return e.ARB_fragment_program ? Path::ARB : Path::None;
}

using TestSupport::describe;
using TestSupport::Pixel;

class ShaderHarness : public TestSupport::TrackHarness {
public:
    using TrackHarness::TrackHarness;

    // The program texts compiled and listed under the name, in place of any
    // listed before under it. A path the driver lacks compiles nothing.
    void setGLSLProgram(const std::string& name, const std::string& text)
    {
        Core::Ref<Rend::GLSLProgram> program(new Rend::GLSLProgram);
        program->load(TestSupport::plainResource(name, text));
        program->setName(name);
        std::erase_if(glslPrograms, [&](const auto& p) { return p->getName() == name; });
        glslPrograms.push_back(program);
    }
    void setFragmentProgram(const std::string& name, const std::string& text)
    {
        Core::Ref<Rend::FragmentProgram> program(new Rend::FragmentProgram);
        program->load(TestSupport::plainResource(name, text));
        program->setName(name);
        std::erase_if(fragmentPrograms, [&](const auto& p) { return p->getName() == name; });
        fragmentPrograms.push_back(program);
    }

    // Drops the programs of the name, of both kinds.
    void removePrograms(const std::string& name)
    {
        std::erase_if(glslPrograms, [&](const auto& p) { return p->getName() == name; });
        std::erase_if(fragmentPrograms, [&](const auto& p) { return p->getName() == name; });
    }

    // A cleared frame with no texture bound on any unit (unit 0 active), the
    // effect alone drawn into it at the time; `before` runs just before. Around the draw: the enables and the matrix
    // stack depths come back as they were, no GL error is left, and the depth
    // mask, off before, ends on when the effect draws (`drawing`) and stays
    // off when it returns at once.
    void draw(EFX::Node& effect, bool drawing, const std::function<void()>& before = {}, float time = 1.0f)
    {
        StateTest::drainErrors();
        beginFrame();
        for (GLenum unit = 0; unit < 8; ++unit) {
            glActiveTextureARB(GL_TEXTURE0_ARB + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glEnable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        using StateTest::How;
        std::vector<StateTest::Check> checks = {
            StateTest::same(How::Integer, GL_PROJECTION_STACK_DEPTH),
            StateTest::same(How::Integer, GL_MODELVIEW_STACK_DEPTH),
            StateTest::same(How::Enabled, GL_LIGHTING),
            StateTest::same(How::Enabled, GL_DEPTH_TEST),
            StateTest::same(How::Enabled, GL_CULL_FACE),
            StateTest::same(How::Enabled, GL_BLEND),
            StateTest::same(How::Enabled, GL_SCISSOR_TEST),
            StateTest::integer(GL_DEPTH_WRITEMASK, {drawing ? 1.0f : 0.0f}),
        };
        if (before)
            before();
        StateTest::captureSame(checks);
        effect.render(this, time);
        StateTest::expectAll(checks, "after the effect's render");
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
    }

    // A frame of the whole track at the time; the GL error it leaves, read
    // before the error overlay would take it.
    GLenum frameError(float time)
    {
        StateTest::drainErrors();
        getTrack()->updateAll(time);
        beginFrame();
        getTrack()->renderAll(this, time);
        const GLenum error = glGetError();
        endFrame();
        return error;
    }

    // The pixel at the middle and near two corners: one colour when the
    // effect covered the screen with it.
    std::vector<Pixel> screenSamples() const
    {
        const int w = getWidth();
        const int hgt = getHeight();
        return {pixel(1, 1), pixel(w / 2, hgt / 2), pixel(w - 2, hgt - 2)};
    }
};

} // namespace ShaderTest

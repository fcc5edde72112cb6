// ARB and GLSL programs on the real driver: the driver's own error texts,
// the section split with its shared shaders and their deletion, sampler
// units in the driver's order, the "time" uniform, program binding and the
// program resources.
#include "GLChecks.h"

#include "core/CreatorRegistry.h"
#include "core/ObjectIO.h"
#include "render/ARBProgram.h"
#include "render/GLSLProgram.h"
#include "render/InternalTexture.h"
#include "render/ProgramResource.h"
#include "support/ByteWriter.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

using Core::Ref;
using Rend::FragmentProgram;
using Rend::GLSLProgram;
using Rend::VertexProgram;
using TestSupport::glErrors;

// Shared vertex section of every GLSL program here: it passes texture coordinate set 0 through as
// gl_TexCoord[0] and transforms the position the fixed-function way.
constexpr const char* kVertex = "void main()\n"
                                "{\n"
                                "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                "    gl_Position = ftransform();\n"
                                "}\n";

// Three samplers of two kinds and a "time" uniform.
constexpr const char* kFragment = "uniform sampler2D first;\n"
                                  "uniform samplerCube second;\n"
                                  "uniform sampler2D third;\n"
                                  "uniform float time;\n"
                                  "void main()\n"
                                  "{\n"
                                  "    gl_FragColor = texture2D(first, gl_TexCoord[0].xy)\n"
                                  "        + textureCube(second, gl_TexCoord[0].xyz)\n"
                                  "        + texture2D(third, gl_TexCoord[0].xy) * time;\n"
                                  "}\n";

// Fragment section with no uniforms and no samplers, used where a program must lack "time" or any
// sampler.
constexpr const char* kPlainFragment = "void main() { gl_FragColor = vec4(1.0); }\n";

// Smallest valid ARB vertex program; the load tests need it to compile cleanly.
constexpr const char* kARBVertex = "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n";
// Smallest valid ARB fragment program; it writes local parameter 0 as the colour.
constexpr const char* kARBFragment = "!!ARBfp1.0\nMOV result.color, program.local[0];\nEND\n";

// Joins the two sections under their tags; TheTextSplitsAtItsTags shows the vertex section then
// keeps the newline that ends its tag line.
std::string glsl(const std::string& vertex, const std::string& fragment)
{
    return "#vertexprogram\n" + vertex + "#fragmentprogram\n" + fragment;
}

// Wraps a text as an in-memory resource; the size is cast to uint32_t, so a text must stay under 4
// GiB.
Ref<Core::Resource> resource(const std::string& name, const std::string& text)
{
    Ref<Core::Resource> r(new Core::Resource());
    r->setName(name);
    r->setData(text.data(), static_cast<uint32_t>(text.size()));
    return r;
}

// Loads a fresh program from a resource named "test"; any load error leaves as an exception, and
// the program is only returned on success.
template <class P>
Ref<P> loaded(const std::string& text)
{
    Ref<P> program(new P());
    program->load(resource("test", text));
    return program;
}

// The message a load throws; empty when it does not throw.
template <class P>
std::string loadError(const std::string& text)
{
    // Only std::runtime_error is caught, so any other exception still escapes and fails the test.
    try {
        loaded<P>(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

// The driver's compile log of one shader text, through the GL 2.0 calls.
std::string driverLog(GLenum kind, const std::string& text)
{
    // Uses its own shader object and deletes it afterwards, so the reference log leaves no GL
    // object behind for TearDown to trip over.
    const GLuint shader = glCreateShader(kind);
    const char* string = text.c_str();
    glShaderSource(shader, 1, &string, nullptr);
    glCompileShader(shader);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL_INFO_LOG_LENGTH counts the terminating null; the buffer takes that many bytes, then
    // shrinks to the count glGetShaderInfoLog reports, which leaves the null out.
    std::string log(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, &length, log.data());
    log.resize(static_cast<size_t>(length));
    glDeleteShader(shader);
    return log;
}

// Each test gets its own GL window and recording renderer, so no program or binding carries over
// between tests.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::keepDriverLoaded();
        // Drains any GL errors already pending, so TearDown only sees errors raised during the
        // test.
        glErrors();
    }
    void TearDown() override
    {
        // Any GL error the test leaves behind fails it; destroying the registry drops classes a
        // test registered.
        EXPECT_TRUE(glErrors().empty());
        Core::CreatorRegistry::destroy();
    }

    TestSupport::RecordingApplication& renderer() { return window.app; }

    TestSupport::GLWindow window;
};

TEST_F(ProgramTest, ARBProgramsCompileBindAndReportTheDriversError)
{
    const auto vertex = loaded<VertexProgram>(kARBVertex);
    const auto fragment = loaded<FragmentProgram>(kARBFragment);
    // Loading compiles at once, so the id already names a live ARB program.
    EXPECT_TRUE(glIsProgramARB(vertex->getId()));
    EXPECT_TRUE(glIsProgramARB(fragment->getId()));

    // Binding enables the ARB fragment target; unbinding must disable it again.
    fragment->bind();
    EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    // Static setter acting on the bound fragment program; the two unused components read back as
    // 0, hence {0.25, 0.5, 0, 0}.
    FragmentProgram::setLocalParameter2f(3, 0.25f, 0.5f);
    std::array<float, 4> local{};
    glGetProgramLocalParameterfvARB(GL_FRAGMENT_PROGRAM_ARB, 3, local.data());
    EXPECT_EQ(local, (std::array<float, 4>{0.25f, 0.5f, 0.0f, 0.0f}));
    fragment->unbind();
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    // Unbinding must not leave a 2D texture bound.
    EXPECT_EQ(TestSupport::integer(GL_TEXTURE_BINDING_2D), 0);

    // One bad fragment text and one bad vertex text; right after each failed load the driver's
    // GL_PROGRAM_ERROR_STRING_ARB must equal the thrown message exactly.
    for (const auto& [text, fragmentKind] : {std::pair{"!!ARBfp1.0\nMOV result.color, nonsense;\nEND\n", true},
                                             std::pair{"!!ARBvp1.0\nMOV result.position;\nEND\n", false}}) {
        const std::string message = fragmentKind ? loadError<FragmentProgram>(text) : loadError<VertexProgram>(text);
        const auto* driver = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
        ASSERT_TRUE(driver);
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message, driver);
    }

    // destroy deletes the GL program and zeroes the id but keeps the source text.
    const GLuint id = vertex->getId();
    vertex->destroy();
    EXPECT_EQ(vertex->getId(), 0u);
    EXPECT_FALSE(glIsProgramARB(id));
    // A bind after destroy compiles the kept source again.
    vertex->bind();
    EXPECT_TRUE(glIsProgramARB(vertex->getId()));
    vertex->unbind();
}

// Each thrown message must embed the driver's log of the very same text, unchanged.
TEST_F(ProgramTest, GLSLErrorsCarryTheDriversLogs)
{
    // A text with its own #version is compiled exactly as written, so the
    // driver's log of the same text compiled here must appear whole.
    const std::string broken = "#version 120\nvoid main() { gl_FragColor = undefinedThing; }\n";
    // 120 assignments to undeclared names give a log longer than 2048 bytes, as the check below
    // confirms, so the message must carry a long log whole.
    std::string many = "#version 120\nvoid main()\n{\n";
    for (int i = 0; i < 120; ++i)
        many += "    missing" + std::to_string(i) + " = 1.0;\n";
    many += "}\n";
    for (const std::string& fragment : {broken, many}) {
        const std::string log = driverLog(GL_FRAGMENT_SHADER, fragment);
        ASSERT_FALSE(log.empty());
        const std::string message = loadError<GLSLProgram>(glsl(kVertex, fragment));
        // rfind with position 0 only matches at the start, so this tests that the message begins
        // with "GLSL LOG:\n".
        EXPECT_EQ(message.rfind("GLSL LOG:\n", 0), 0u) << message;
        // The fragment log follows a "Fragment Shader:" heading and a tab.
        EXPECT_NE(message.find("\nFragment Shader:\n\t" + log), std::string::npos) << message;
    }
    EXPECT_GT(driverLog(GL_FRAGMENT_SHADER, many).size(), 2048u);

    // Without #version the line numbers are still those of the section.
    const std::string message =
        loadError<GLSLProgram>(glsl(kVertex, "void main()\n{\n    gl_FragColor = oops;\n}\n"));
    EXPECT_NE(message.find("0:3("), std::string::npos) << message;

    // A vertex error and a link error land under their headings.
    const std::string vertexError = loadError<GLSLProgram>(glsl("void main() { gl_Position = nothing; }\n", kPlainFragment));
    // A vertex failure is reported under its own heading, here with the plain fragment section.
    EXPECT_NE(vertexError.find("\nVertex Shader:\n\t"), std::string::npos) << vertexError;
    // "helper" is declared but never defined, so both shaders compile and only the link fails; the
    // message then starts straight with the "Program:" heading.
    const std::string linkError = loadError<GLSLProgram>(
        glsl(kVertex, "varying vec3 unwritten;\nvoid helper();\nvoid main() { helper(); gl_FragColor = vec4(unwritten, 1.0); }\n"));
    EXPECT_EQ(linkError.rfind("GLSL LOG:\nProgram:\n\t", 0), 0u) << linkError;
}

TEST_F(ProgramTest, ValidProgramsLoadDespiteAnEarlierGLError)
{
    glEnable(0x7FFF); // GL_INVALID_ENUM, left pending
    // The load must succeed despite the stale error, and TearDown's check means the error must
    // also be gone by the end.
    EXPECT_NO_THROW(loaded<FragmentProgram>(kARBFragment));
    glEnable(0x7FFF);
    EXPECT_NO_THROW(loaded<GLSLProgram>(glsl(kVertex, kPlainFragment)));
}

TEST_F(ProgramTest, SamplersGetUnitsInTheDriversOrder)
{
    const auto program = loaded<GLSLProgram>(glsl(kVertex, kFragment));
    const GLuint id = program->getId();
    ASSERT_NE(id, 0u);
    // Two kinds of sampler on distinct units: the program validates.
    GLint validated = 0;
    // Two sampler kinds on one unit fail validation, so a validate status of 1 shows they got
    // distinct units.
    glGetObjectParameterivARB(id, GL_OBJECT_VALIDATE_STATUS_ARB, &validated);
    EXPECT_EQ(validated, 1);

    GLint count = 0;
    // Walks the active uniforms to learn the driver's own order, which need not match the
    // declaration order.
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    std::vector<std::string> samplerOrder;
    for (GLint i = 0; i < count; ++i) {
        char name[64];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE)
            samplerOrder.emplace_back(name);
    }
    ASSERT_EQ(samplerOrder.size(), 3u);
    // The sampler at position n in the driver's order must get unit n, both in findSampler and in
    // the integer actually set on the program.
    for (size_t unit = 0; unit < 3; ++unit) {
        SCOPED_TRACE(samplerOrder[unit]);
        EXPECT_EQ(program->findSampler(samplerOrder[unit]), static_cast<int32_t>(unit));
        GLint value = -1;
        glGetUniformiv(id, glGetUniformLocation(id, samplerOrder[unit].c_str()), &value);
        EXPECT_EQ(value, static_cast<GLint>(unit));
    }
    // "time" is a uniform, not a sampler; findUniform returns the driver's location, but samplers
    // are not in its table and give -1.
    EXPECT_EQ(program->findSampler("time"), -1);
    EXPECT_EQ(program->findUniform("time"), glGetUniformLocation(id, "time"));
    EXPECT_EQ(program->findUniform("first"), -1);

    // A second compile of a linked program does nothing.
    program->compile();
    // Same id: the linked program was neither rebuilt nor replaced.
    EXPECT_EQ(program->getId(), id);
}

TEST_F(ProgramTest, TimeIsTheRendererClockAtEachBind)
{
    const auto program = loaded<GLSLProgram>(glsl(kVertex, kFragment));
    const GLint location = glGetUniformLocation(program->getId(), "time");
    for (int i = 0; i < 2; ++i) {
        // The sleep lets the clock move, so getTime is above zero and differs between the two
        // rounds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        renderer().updateTimer();
        ASSERT_GT(renderer().getTime(), 0.0);
        // Binding writes the renderer clock into "time"; both sides are cast to float, so the
        // exact comparison holds.
        renderer().bindGLSLProgram(program);
        float time = -1.0f;
        glGetUniformfv(program->getId(), location, &time);
        EXPECT_EQ(time, static_cast<float>(renderer().getTime()));
        // bindGLSLProgram also makes the program current in GL.
        EXPECT_EQ(TestSupport::integer(GL_CURRENT_PROGRAM), GLint(program->getId()));
    }
    renderer().unbindGLSLProgram(program);
    // Unbinding restores program 0.
    EXPECT_EQ(TestSupport::integer(GL_CURRENT_PROGRAM), 0);

    // A program without "time": setting it does nothing.
    const auto plain = loaded<GLSLProgram>(glsl(kVertex, kPlainFragment));
    renderer().bindGLSLProgram(plain);
    // TearDown's error check requires that setting a missing uniform raises no GL error.
    plain->setUniform1f("time", 1.0f);
    renderer().unbindGLSLProgram(plain);
}

TEST_F(ProgramTest, TheTextSplitsAtItsTags)
{
    const auto program = loaded<GLSLProgram>("#vertexprogram\n" + std::string(kVertex) + "#fragmentprogram\n" +
                                             kPlainFragment);
    // The vertex source keeps the newline ending its tag line, while the fragment source starts
    // right after its tag's newline.
    EXPECT_EQ(program->getVertexSource(), "\n" + std::string(kVertex));
    EXPECT_EQ(program->getFragmentSource(), kPlainFragment);
    EXPECT_NE(program->getId(), 0u);

    // One section alone compiles nothing at load.
    for (const std::string& text : {"#vertexprogram\n" + std::string(kVertex), std::string(kPlainFragment), std::string()}) {
        const auto partial = loaded<GLSLProgram>(text);
        EXPECT_EQ(partial->getId(), 0u);
        EXPECT_EQ(partial->getVertexSource(), "");
    }

    // A "(" with no closing ")" names the section left open.
    EXPECT_EQ(loadError<GLSLProgram>("#vertexprogram( base\n#fragmentprogram\nx"),
              "Malformed GLSL shader.\nVertex Shader not terminated.");
    EXPECT_EQ(loadError<GLSLProgram>("#vertexprogram\nx\n#fragmentprogram( base"),
              "Malformed GLSL shader.\nFragment Shader not terminated.");
}

TEST_F(ProgramTest, SectionsShareTheShadersOfNamedPrograms)
{
    const auto base = loaded<GLSLProgram>(glsl(kVertex, kFragment));
    base->setName("base.glsl");
    // Registering under a name lets other programs reference its shaders with "( base.glsl)".
    renderer().addGLSLProgram(base);

    const auto shared = loaded<GLSLProgram>("#vertexprogram( base.glsl)\n#fragmentprogram\n" + std::string(kPlainFragment));
    // The named section reuses base's GL vertex shader object, while the inline fragment section
    // is compiled anew.
    EXPECT_EQ(shared->getVertexShader(), base->getVertexShader());
    EXPECT_NE(shared->getFragmentShader(), base->getFragmentShader());
    EXPECT_NE(shared->getId(), 0u);
    // Without the blank the name's first character is lost.
    const auto both = loaded<GLSLProgram>("#vertexprogram(xbase.glsl)#fragmentprogram(xbase.glsl)");
    // Both sections borrow from base, with no inline text at all.
    EXPECT_EQ(both->getVertexShader(), base->getVertexShader());
    EXPECT_EQ(both->getFragmentShader(), base->getFragmentShader());

    // An unknown name fails the load in either section, and the message quotes the name.
    for (const char* text : {"#vertexprogram( nowhere.glsl)\n#fragmentprogram\nvoid main() {}\n",
                             "#vertexprogram\nvoid main() {}\n#fragmentprogram( nowhere.glsl)"}) {
        const std::string message = loadError<GLSLProgram>(text);
        EXPECT_NE(message.find("\"nowhere.glsl\""), std::string::npos) << message;
    }
}

TEST_F(ProgramTest, ShadersGoWithTheLastProgramThatHasThemAttached)
{
    const auto base = loaded<GLSLProgram>(glsl(kVertex, kFragment));
    base->setName("base.glsl");
    renderer().addGLSLProgram(base);
    const auto shared = loaded<GLSLProgram>("#vertexprogram( base.glsl)\n#fragmentprogram\n" + std::string(kPlainFragment));
    const GLuint vertex = base->getVertexShader();
    const GLuint baseFragment = base->getFragmentShader();
    const GLuint sharedFragment = shared->getFragmentShader();

    // base's own fragment shader goes with it, but GL keeps a deleted shader alive while a program
    // still has it attached, here shared's.
    base->destroy();
    EXPECT_FALSE(glIsShader(baseFragment));
    EXPECT_TRUE(glIsShader(vertex)); // still attached to the program sharing it
    shared->destroy();
    // Once the last program holding it is destroyed, the shared vertex shader is gone too.
    EXPECT_FALSE(glIsShader(vertex));
    EXPECT_FALSE(glIsShader(sharedFragment));
}

TEST_F(ProgramTest, ResourcesRegisterTheirProgramsByName)
{
    // Registered by name so Core::read can build each class from its record.
    auto& registry = Core::CreatorRegistry::instance();
    registry.registerClass<Rend::GLSLResource>("GLSLResource");
    registry.registerClass<Rend::VertexProgramResource>("VertexProgramResource");
    registry.registerClass<Rend::FragmentProgramResource>("FragmentProgramResource");
    // Record layout: class name, a zero property count, resource name, data length, then the data
    // bytes.
    const auto record = [](const std::string& cls, const std::string& name, const std::string& text) {
        return TestSupport::ByteWriter().str(cls).u32(0).str(name).u32(static_cast<uint32_t>(text.size())).raw(text).data();
    };
    // Two records share "blur.glsl": the first has three samplers, the second none.
    std::istringstream in(record("GLSLResource", "blur.glsl", glsl(kVertex, kFragment)) +
                          record("GLSLResource", "blur.glsl", glsl(kVertex, kPlainFragment)) +
                          record("VertexProgramResource", "pass.vp", kARBVertex) +
                          record("FragmentProgramResource", "blur.fp", kARBFragment));
    // Records are read in stream order, one call each.
    const auto first = Core::read<Rend::GLSLResource>(in);
    Core::read<Rend::GLSLResource>(in);
    Core::read<Rend::VertexProgramResource>(in);
    Core::read<Rend::FragmentProgramResource>(in);
    EXPECT_EQ(first->getName(), "blur.glsl");

    const auto glslProgram = renderer().findGLSLProgram("blur.glsl");
    ASSERT_TRUE(glslProgram);
    EXPECT_EQ(glslProgram->findSampler(glslProgram->getSamplers().at(0).first), 0); // the first one read
    // Three samplers means the lookup returns the first "blur.glsl" read, not the later plain one.
    EXPECT_EQ(glslProgram->getSamplers().size(), 3u);
    // Lookup is exact: case and a trailing blank both matter.
    EXPECT_FALSE(renderer().findGLSLProgram("blur.GLSL"));
    EXPECT_FALSE(renderer().findGLSLProgram("blur.glsl "));
    ASSERT_TRUE(renderer().findVertexProgram("pass.vp"));
    ASSERT_TRUE(renderer().findFragmentProgram("blur.fp"));
    // Each program kind has its own list, so a vertex program's name is not found among fragment
    // programs.
    EXPECT_FALSE(renderer().findFragmentProgram("pass.vp"));
    EXPECT_EQ(renderer().findFragmentProgram("blur.fp")->getName(), "blur.fp");
}

TEST_F(ProgramTest, BindingKeepsTheProgramBitsAndSamplerUnits)
{
    const auto program = loaded<GLSLProgram>(glsl(kVertex, kFragment));
    const auto fragment = loaded<FragmentProgram>(kARBFragment);
    const auto vertex = loaded<VertexProgram>(kARBVertex);
    Ref<Rend::InternalTexture> texture(new Rend::InternalTexture());
    texture->setSize(4, 4);
    // Third sampler in the driver's order, so it sits on unit 2.
    const std::string sampler = program->getSamplers().at(2).first; // unit 2
    auto& r = renderer();

    r.bindGLSLProgram(program);
    // The bits are GLSL 4, ARB fragment 2 and ARB vertex 1, as the sums 4, 6 and 7 below show.
    EXPECT_EQ(r.getProgramBits(), 4);
    r.bindTexture(sampler, texture);
    EXPECT_EQ(r.getBoundTexture(2), texture);
    r.unbindTexture(sampler, texture);
    EXPECT_FALSE(r.getBoundTexture(2));
    // An unknown sampler name binds nothing on any of units 0 to 7.
    r.bindTexture("no such sampler", texture);
    for (int unit = 0; unit < 8; ++unit)
        EXPECT_FALSE(r.getBoundTexture(unit));

    // With an ARB program bound too, samplers bind nothing.
    r.bindFragmentProgram(fragment);
    EXPECT_EQ(r.getProgramBits(), 6);
    r.bindTexture(sampler, texture);
    EXPECT_FALSE(r.getBoundTexture(2));
    // Binding an ARB fragment program leaves the GLSL program current.
    EXPECT_EQ(TestSupport::integer(GL_CURRENT_PROGRAM), GLint(program->getId()));

    r.bindVertexProgram(vertex);
    EXPECT_EQ(r.getProgramBits(), 7);
    EXPECT_EQ(r.getCurrentVertexProgram(), vertex);
    r.unbindFragmentProgram(fragment);
    r.unbindVertexProgram(vertex);
    // Unbinding both ARB programs clears only their bits: 7 goes back to 4.
    EXPECT_EQ(r.getProgramBits(), 4);
    EXPECT_FALSE(r.getCurrentFragmentProgram());
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    r.unbindGLSLProgram(program);
    EXPECT_EQ(r.getProgramBits(), 0);
    EXPECT_FALSE(r.getCurrentGLSLProgram());

    // Null programs are ignored.
    r.bindGLSLProgram(nullptr);
    r.bindVertexProgram(nullptr);
    EXPECT_EQ(r.getProgramBits(), 0);
}

} // namespace

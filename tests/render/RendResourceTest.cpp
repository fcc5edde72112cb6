// "renderer.rend" and the texture and program states inside it, as stream
// records written field by field in the test: read, checked, written back
// byte for byte; the header errors; every renderer class created by name.
#include "StateRecords.h"
#include "core/CoreCreators.h"
#include "core/ObjectIO.h"
#include "render/ARBProgram.h"
#include "render/DepthTexture.h"
#include "render/FontResource.h"
#include "render/GLSLProgram.h"
#include "render/InternalTexture.h"
#include "render/PBufferTexture.h"
#include "render/ProgramResource.h"
#include "render/ProgramState.h"
#include "render/RendCreators.h"
#include "render/RendResource.h"
#include "render/ShaderLibrary.h"
#include "render/States.h"
#include "render/TextureImage.h"
#include "render/TextureLibrary.h"
#include "render/TextureState.h"
#include "support/ByteWriter.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

using StateTest::EnvRecord;
using TestSupport::ByteWriter;

namespace {

// Fixture; the libraries the resource fills are singletons and are cleared after each test.
class RendResourceTest : public ::testing::Test {
protected:
    // A renderer (no window) whose program lists the program states search.
    TestSupport::RecordingApplication renderer;

    // Registered once per suite; every class in a record is built by name.
    static void SetUpTestSuite()
    {
        Core::registerCoreCreators();
        Rend::registerCreators();
    }

    void SetUp() override
    {
        // "shared" names both a fragment and a GLSL program, so ProgramState's lookup order can be
        // seen.
        addProgram<Rend::FragmentProgram>("shared", &Rend::Renderer::addFragmentProgram);
        addProgram<Rend::GLSLProgram>("shared", &Rend::Renderer::addGLSLProgram);
        addProgram<Rend::VertexProgram>("wave.vp", &Rend::Renderer::addVertexProgram);
        addProgram<Rend::GLSLProgram>("blur.glsl", &Rend::Renderer::addGLSLProgram);
    }

    void TearDown() override
    {
        // Readers fill these singletons, so they are cleared to keep tests apart.
        Rend::TextureLibrary::destroy();
        Rend::ShaderLibrary::destroy();
    }

    template <class P>
    void addProgram(const std::string& name, void (Rend::Renderer::*add)(Core::Ref<P>))
    {
        // An empty program with only a name: program states resolve by name, and nothing here
        // compiles.
        Core::Ref<P> program(new P());
        program->setName(name);
        (renderer.*add)(program);
    }

    static std::string textureState(uint8_t on, const std::string& sampler, int32_t unit, const std::string& texture,
                                    const EnvRecord& env = {})
    {
        // TextureState record: class name, enabled byte, sampler name, unit, texture name, then a
        // nested TextureEnv record with its class name.
        return ByteWriter().str("TextureState").u8(on).str(sampler).i32(unit).str(texture).str("TextureEnv")
            .raw(env.bytes()).data();
    }

    static std::string programState(uint8_t on, const std::string& name)
    {
        // ProgramState record: class name, enabled byte, program name.
        return ByteWriter().str("ProgramState").u8(on).str(name).data();
    }

    // The resource record: no properties, its name, no data bytes, then the header.
    static ByteWriter header(const std::string& magic, uint8_t version, uint8_t flags)
    {
        ByteWriter w;
        // Magic, a version byte and a flags byte follow the resource's own fields.
        w.str("RendResource").u32(0).str("renderer.rend").u32(0).raw(magic).u8(version).u8(flags);
        return w;
    }

    template <class T>
    static Core::Ref<T> readAll(const std::string& bytes)
    {
        std::istringstream in(bytes);
        Core::Ref<T> object = Core::read<T>(in);
        // Reaching end of stream proves the reader took exactly one record, no more and no less.
        EXPECT_EQ(in.peek(), std::char_traits<char>::eof()) << "record not consumed whole";
        return object;
    }

    template <class T>
    static std::string writeAll(const Core::Ref<T>& object)
    {
        std::ostringstream out;
        Core::write(out, object);
        return out.str();
    }
};

TEST_F(RendResourceTest, TextureStateFindsItsTextureWhileReading)
{
    Core::Ref<Rend::InternalTexture> glow(new Rend::InternalTexture());
    glow->setName("glow");
    // The state looks the texture up by name while it reads, so the library must already hold
    // "glow".
    Rend::TextureLibrary::instance().add(glow);
    EnvRecord env;
    env.mode = 3;
    env.wrap = 0x0201;
    const std::string bytes = textureState(1, "detail", 3, "glow", env);
    const auto state = readAll<Rend::TextureState>(bytes);
    EXPECT_TRUE(state->isEnabled());
    EXPECT_EQ(state->getType(), Rend::TextureType);
    EXPECT_EQ(state->getSamplerName(), "detail");
    EXPECT_EQ(state->getUnit(), 3);
    EXPECT_EQ(state->getTexture(), glow);
    EXPECT_EQ(state->getEnvironment()->getMode(), 3);
    EXPECT_EQ(state->getEnvironment()->getWrap(), 0x0201);
    // Writing back yields the same bytes, with the texture written by its name.
    EXPECT_EQ(writeAll(state), bytes);

    // No texture: an empty name, read back as none; an unknown name as none too.
    const std::string none = textureState(0, "", 0, "");
    EXPECT_FALSE(readAll<Rend::TextureState>(none)->getTexture());
    EXPECT_EQ(writeAll(readAll<Rend::TextureState>(none)), none);
    // A new state writes the same record as an empty one, default environment included.
    EXPECT_EQ(writeAll(Core::Ref<Rend::TextureState>(new Rend::TextureState())),
              textureState(0, "", 0, "", EnvRecord()));
    // Lookup is case-sensitive, so "Glow" finds nothing.
    EXPECT_FALSE(readAll<Rend::TextureState>(textureState(1, "", 0, "Glow"))->getTexture());

    // Where the environment belongs, nothing else will do.
    std::istringstream wrong(ByteWriter().str("TextureState").u8(1).str("").i32(0).str("").str("DitherState").u8(1).data());
    // A class other than TextureEnv in the environment slot throws.
    EXPECT_THROW(Core::read<Rend::TextureState>(wrong), std::runtime_error);
}

TEST_F(RendResourceTest, ProgramStateResolvesFragmentThenVertexThenGLSL)
{
    // "shared" names a fragment and a GLSL program: the fragment one wins.
    const auto shared = readAll<Rend::ProgramState>(programState(1, "shared"));
    EXPECT_EQ(shared->getType(), Rend::ProgramType);
    // Lookup order is fragment, then vertex, then GLSL, so "shared" gives the fragment program.
    EXPECT_EQ(shared->getProgram(), renderer.findFragmentProgram("shared"));
    EXPECT_EQ(readAll<Rend::ProgramState>(programState(1, "wave.vp"))->getProgram(),
              renderer.findVertexProgram("wave.vp"));
    EXPECT_EQ(readAll<Rend::ProgramState>(programState(1, "blur.glsl"))->getProgram(),
              renderer.findGLSLProgram("blur.glsl"));
    // An unknown name gives no program rather than an error.
    EXPECT_FALSE(readAll<Rend::ProgramState>(programState(1, "missing"))->getProgram());
    EXPECT_EQ(writeAll(shared), programState(1, "shared"));
    // The name is not kept: with no program found, an empty name is written back.
    EXPECT_EQ(writeAll(readAll<Rend::ProgramState>(programState(0, "missing"))), programState(0, ""));
}

TEST_F(RendResourceTest, FillsBothLibrariesAndWritesItselfBack)
{
    // A shader already in the library shows that reading replaces its contents.
    Rend::ShaderLibrary::instance().add(new Rend::Shader("stale"));
    EnvRecord env;
    env.texGen = 3;
    // Two textures, then three shaders; "glass" holds a blend, a texture and a program state in
    // that order.
    const std::string bytes =
        header("REND", 16, 0)
            .u32(2)
            .str("InternalTexture").i32(1).str("glow").i32(64).i32(32).i32(8)
            .str("DepthTexture").i32(1).str("shadow").i32(128).i32(128)
            .u32(3)
            .str("Shader").str("glass").u32(3)
            .raw(ByteWriter().str("BlendState").u8(1).u8(1).u8(0).i32(4).i32(1).i32(0).i32(0).i32(1)
                     .f32(0).f32(0).f32(0).f32(0).data())
            .raw(textureState(1, "", 1, "glow", env))
            .raw(programState(1, "blur.glsl"))
            .str("Shader").str("plain").u32(0)
            .str("Shader").str("shadowed").u32(1).raw(textureState(1, "map", 0, "shadow"))
            .data();
    const auto resource = readAll<Rend::RendResource>(bytes);
    EXPECT_EQ(resource->getName(), "renderer.rend");
    // The priority is not in the bytes; the resource supplies it.
    EXPECT_EQ(resource->getPriority(), 100);
    EXPECT_EQ(resource->getVersion(), 16);

    const auto& textures = Rend::TextureLibrary::instance().getTextures();
    // Textures enter the library in stream order.
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0]->getName(), "glow");
    EXPECT_EQ(textures[1]->getName(), "shadow");
    Rend::ShaderLibrary& shaders = Rend::ShaderLibrary::instance();
    ASSERT_EQ(shaders.getShaders().size(), 3u);
    // Reading replaced the earlier library contents.
    EXPECT_FALSE(shaders.find("stale"));
    const auto glass = shaders.find("glass");
    ASSERT_TRUE(glass);
    // The program state moved to the front; the texture state found "glow".
    ASSERT_EQ(glass->getStates().size(), 3u);
    EXPECT_EQ(glass->getStates()[0]->getType(), Rend::ProgramType);
    EXPECT_EQ(glass->getStates()[1]->getType(), Rend::BlendType);
    EXPECT_TRUE(glass->hasState(Rend::BlendType));
    const auto& texture = static_cast<const Rend::TextureState&>(*glass->getStates()[2]);
    // Textures come before shaders in the stream, so a texture state can find a texture read from
    // the same resource.
    EXPECT_EQ(texture.getTexture(), textures[0]);
    EXPECT_EQ(texture.getEnvironment()->getTexGen(), 3);
    EXPECT_EQ(static_cast<const Rend::TextureState&>(*shaders.find("shadowed")->getStates()[0]).getTexture(),
              textures[1]);

    // Written back: the header, then the libraries; the program state now
    // stands first in its set.
    const std::string expected =
        header("REND", 16, 0)
            .u32(2)
            .str("InternalTexture").i32(1).str("glow").i32(64).i32(32).i32(8)
            .str("DepthTexture").i32(1).str("shadow").i32(128).i32(128)
            .u32(3)
            .str("Shader").str("glass").u32(3)
            .raw(programState(1, "blur.glsl"))
            .raw(ByteWriter().str("BlendState").u8(1).u8(1).u8(0).i32(4).i32(1).i32(0).i32(0).i32(1)
                     .f32(0).f32(0).f32(0).f32(0).data())
            .raw(textureState(1, "", 1, "glow", env))
            .str("Shader").str("plain").u32(0)
            .str("Shader").str("shadowed").u32(1).raw(textureState(1, "map", 0, "shadow"))
            .data();
    // Because of the reordering, the written bytes differ from the input and match the expected
    // set instead.
    EXPECT_EQ(writeAll(resource), expected);
    // What it wrote reads back to the same bytes.
    EXPECT_EQ(writeAll(readAll<Rend::RendResource>(expected)), expected);
}

TEST_F(RendResourceTest, EmptyCountsEmptyTheLibraries)
{
    Rend::TextureLibrary::instance().add(new Rend::InternalTexture());
    Rend::ShaderLibrary::instance().add(new Rend::Shader("old"));
    // Counts of zero empty both libraries.
    const std::string bytes = header("REND", 16, 0).u32(0).u32(0).data();
    const auto resource = readAll<Rend::RendResource>(bytes);
    EXPECT_TRUE(Rend::TextureLibrary::instance().getTextures().empty());
    EXPECT_TRUE(Rend::ShaderLibrary::instance().getShaders().empty());
    EXPECT_EQ(writeAll(resource), bytes);
    // A new resource writes the header with its fields set.
    Core::Ref<Rend::RendResource> fresh(new Rend::RendResource());
    EXPECT_EQ(fresh->getVersion(), 0);
    // Writing a new resource sets its version to 16 as a side effect.
    EXPECT_EQ(writeAll(fresh), bytes);
    EXPECT_EQ(fresh->getVersion(), 16);
}

TEST_F(RendResourceTest, WrongHeadersFailBeforeEitherLibraryIsTouched)
{
    // A count beyond the data runs out of records, and the reader then reports the type it
    // expected.
    const std::string missingTexture = "unable to read class Rend::Texture but found class Core::Streamable *";
    // The message is set by the first header field that fails, checked in the order magic,
    // version, flags.
    const std::vector<std::pair<std::string, std::string>> headerErrors = {
        {header("RENX", 16, 0).u32(0).u32(0).data(), "unable to read rend resource"},
        {header("rend", 16, 0).u32(0).u32(0).data(), "unable to read rend resource"},
        // The magic is checked first, then the version, then the flags.
        {header("SCEN", 17, 1).u32(0).u32(0).data(), "unable to read rend resource"},
        {header("REND", 17, 0).u32(0).u32(0).data(), "unsupported rend resource version"},
        {header("REND", 17, 1).u32(0).u32(0).data(), "unsupported rend resource version"},
        {header("REND", 16, 1).u32(0).u32(0).data(), "unsupported rend resource flags"},
    };
    const std::vector<std::pair<std::string, std::string>> truncated = {
        {ByteWriter().str("RendResource").u32(0).str("renderer.rend").u32(0).raw("RE").data(),
         "unexpected end of stream"},
        // A count beyond the data.
        {header("REND", 16, 0).u32(1000000).data(), missingTexture},
    };
    // A read that doesn't throw is reported as a failure; only std::runtime_error is caught.
    const auto expectError = [](const std::string& bytes, const std::string& message) {
        std::istringstream in(bytes);
        try {
            Core::read<Rend::RendResource>(in);
            ADD_FAILURE() << message << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    // Filled first so each header error can be shown to leave both libraries as they were; the
    // truncated cases don't check this.
    Rend::TextureLibrary::instance().add(new Rend::InternalTexture());
    Rend::ShaderLibrary::instance().add(new Rend::Shader("kept"));
    for (const auto& [bytes, message] : headerErrors) {
        expectError(bytes, message);
        EXPECT_EQ(Rend::TextureLibrary::instance().getTextures().size(), 1u) << message;
        EXPECT_TRUE(Rend::ShaderLibrary::instance().find("kept")) << message;
    }
    for (const auto& [bytes, message] : truncated)
        expectError(bytes, message);
}

TEST_F(RendResourceTest, EveryRendererClassIsCreatedByItsName)
{
    struct Entry {
        const char* name;
        // Held by reference, since std::type_info can't be copied.
        const std::type_info& type;
    };
    const Entry entries[] = {
        {"AlphaState", typeid(Rend::AlphaState)},
        {"BlendState", typeid(Rend::BlendState)},
        {"CullState", typeid(Rend::CullState)},
        {"DitherState", typeid(Rend::DitherState)},
        {"FogState", typeid(Rend::FogState)},
        {"LogicOpState", typeid(Rend::LogicOpState)},
        {"MaterialState", typeid(Rend::MaterialState)},
        {"PolygonState", typeid(Rend::PolygonState)},
        {"ProgramState", typeid(Rend::ProgramState)},
        {"StencilState", typeid(Rend::StencilState)},
        {"TextureState", typeid(Rend::TextureState)},
        {"ZBufferState", typeid(Rend::ZBufferState)},
        {"Shader", typeid(Rend::Shader)},
        {"TextureEnv", typeid(Rend::TextureEnv)},
        {"DepthTexture", typeid(Rend::DepthTexture)},
        {"TextureImage", typeid(Rend::TextureImage)},
        {"RendResource", typeid(Rend::RendResource)},
        {"FontResource", typeid(Rend::FontResource)},
        {"GLSLResource", typeid(Rend::GLSLResource)},
        {"FragmentProgramResource", typeid(Rend::FragmentProgramResource)},
        {"VertexProgramResource", typeid(Rend::VertexProgramResource)},
        {"PBufferTexture", typeid(Rend::PBufferTexture)},
        {"InternalTexture", typeid(Rend::InternalTexture)},
    };
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    for (const Entry& e : entries) {
        // typeid of the dereferenced object gives its dynamic type, so a base or sibling class
        // would not match.
        const auto object = registry.create(e.name);
        ASSERT_TRUE(object) << e.name;
        const Core::Streamable& created = *object;
        EXPECT_TRUE(typeid(created) == e.type) << e.name;
        // The registry also maps the type back to the same name, which the writers use.
        EXPECT_EQ(registry.nameOf(e.type), e.name);
    }
    // Abstract bases never appear in a stream by their own name.
    for (const char* name : {"State", "Texture", "Program"})
        EXPECT_FALSE(registry.create(name)) << name;
}

} // namespace

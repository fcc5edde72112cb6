// State objects, texture environments and state sets as stream records:
// fixtures written field by field from the record tables, read through the
// registry, checked, and written back byte for byte.
#include "core/CoreCreators.h"
#include "core/ObjectIO.h"
#include "render/RendCreators.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/States.h"
#include "render/TextureEnv.h"
#include "StateRecords.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using TestSupport::ByteWriter;

namespace {

// Every test reads objects by the class name at the head of their bytes. SetUpTestSuite runs once
// before the first test of the suite and registers the core creators, then the renderer's, so
// every class name used below can be built.
class StateStream : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Core::registerCoreCreators();
        Rend::registerCreators();
    }
};

// Reads one object (class name, 0 byte, record), requiring the whole input
// to be consumed, and writes it back.
template <class T>
Core::Ref<T> readAll(const std::string& bytes)
{
    // After Core::read, peek returns end of file only when no byte is left. A reader that stops
    // early, or a fixture with trailing bytes, fails here, and the object is still returned for
    // the caller's own checks.
    std::istringstream in(bytes);
    Core::Ref<T> object = Core::read<T>(in);
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof()) << "record not consumed whole";
    return object;
}

template <class T>
std::string writeAll(const Core::Ref<T>& object)
{
    // Core::write puts out the class name and its 0 byte as well as the record, so the result
    // compares directly with the bytes given to readAll.
    std::ostringstream out;
    Core::write(out, object);
    return out.str();
}

using StateTest::Color;
using StateTest::colour;
using StateTest::EnvRecord;

// One row per state class. record holds only the fields, and the loop below prepends the class
// name. type is what getType must return, and check casts to the concrete class to test each
// getter.
struct StateCase {
    std::string className;
    std::string record; // after the class name and its 0 byte
    Rend::StateType type;
    std::function<void(const Rend::State&)> check;
};

TEST_F(StateStream, EveryStateKindReadsItsRecordAndWritesItBack)
{
    // colour returns the writer, so the calls before and after it stay in one chain. Blend is
    // enabled 1, flag 7, separate 1, source 2, destination 3, alpha source 4, alpha destination 5,
    // equation 4, then the colour. Fog is a leading 1, start 2, end 10, density 0.5, the colour,
    // mode 2 and hint 0.
    ByteWriter blend, fog, material;
    colour(blend.u8(1).u8(7).u8(1).i32(2).i32(3).i32(4).i32(5).i32(4), {0.1f, 0.2f, 0.3f, 0.4f});
    colour(fog.u8(1).f32(2).f32(10).f32(0.5f), {0.1f, 0.2f, 0.3f, 0.4f}).i32(2).i32(0);
    // Material is enabled 0, face 1, colour material 0, then ambient, diffuse, specular and
    // emission with distinct values so a swapped pair shows, and shininess 64 last.
    material.u8(0).i32(1).i32(0);
    for (Color c : {Color{1, 2, 3, 4}, Color{5, 6, 7, 8}, Color{9, 10, 11, 12}, Color{13, 14, 15, 16}})
        colour(material, c);
    material.f32(64);

    const std::vector<StateCase> cases = {
        {"AlphaState", ByteWriter().u8(1).i32(2).f32(0.5f).data(), Rend::AlphaTestType,
         [](const Rend::State& s) {
             const auto& a = static_cast<const Rend::AlphaState&>(s);
             EXPECT_TRUE(a.isEnabled());
             EXPECT_EQ(a.getFunction(), 2);
             EXPECT_EQ(a.getReference(), 0.5f);
         }},
        {"BlendState", blend.data(), Rend::BlendType,
         [](const Rend::State& s) {
             const auto& b = static_cast<const Rend::BlendState&>(s);
             EXPECT_TRUE(b.isEnabled());
             EXPECT_EQ(b.getFlag(), 7);
             EXPECT_TRUE(b.isSeparate());
             EXPECT_EQ(b.getSource(), 2);
             EXPECT_EQ(b.getDestination(), 3);
             EXPECT_EQ(b.getAlphaSource(), 4);
             EXPECT_EQ(b.getAlphaDestination(), 5);
             EXPECT_EQ(b.getEquation(), 4);
             EXPECT_EQ(b.getColor(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
         }},
        {"CullState", ByteWriter().u8(0).u8(1).i32(2).i32(0).data(), Rend::CullType,
         [](const Rend::State& s) {
             // A leading 0 reads back as disabled while the three fields after it still arrive, so
             // the first byte is the enabled flag and not a skipped one.
             const auto& c = static_cast<const Rend::CullState&>(s);
             EXPECT_FALSE(c.isEnabled());
             EXPECT_TRUE(c.isTwoSided());
             EXPECT_EQ(c.getCullFace(), 2);
             EXPECT_EQ(c.getFrontFace(), 0);
         }},
        // The enabled byte alone.
        {"DitherState", ByteWriter().u8(1).data(), Rend::DitherType,
         [](const Rend::State& s) { EXPECT_TRUE(s.isEnabled()); }},
        {"FogState", fog.data(), Rend::FogType,
         [](const Rend::State& s) {
             const auto& f = static_cast<const Rend::FogState&>(s);
             EXPECT_EQ(f.getStart(), 2.0f);
             EXPECT_EQ(f.getEnd(), 10.0f);
             EXPECT_EQ(f.getDensity(), 0.5f);
             EXPECT_EQ(f.getColor(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
             EXPECT_EQ(f.getMode(), 2);
             EXPECT_EQ(f.getHint(), 0);
         }},
        {"LogicOpState", ByteWriter().u8(1).i32(10).data(), Rend::LogicOpType,
         [](const Rend::State& s) { EXPECT_EQ(static_cast<const Rend::LogicOpState&>(s).getOperation(), 10); }},
        {"MaterialState", material.data(), Rend::MaterialType,
         [](const Rend::State& s) {
             const auto& m = static_cast<const Rend::MaterialState&>(s);
             EXPECT_FALSE(m.isEnabled());
             EXPECT_EQ(m.getFace(), 1);
             EXPECT_EQ(m.getColorMaterial(), 0);
             EXPECT_EQ(m.getAmbient(), (Color{1, 2, 3, 4}));
             EXPECT_EQ(m.getDiffuse(), (Color{5, 6, 7, 8}));
             EXPECT_EQ(m.getSpecular(), (Color{9, 10, 11, 12}));
             EXPECT_EQ(m.getEmission(), (Color{13, 14, 15, 16}));
             EXPECT_EQ(m.getShininess(), 64.0f);
         }},
        {"PolygonState", ByteWriter().u8(1).i32(1).i32(0).i32(0).data(), Rend::PolygonType,
         [](const Rend::State& s) {
             const auto& p = static_cast<const Rend::PolygonState&>(s);
             EXPECT_EQ(p.getMode(), 1);
             EXPECT_EQ(p.getFace(), 0);
             EXPECT_EQ(p.getShade(), 0);
         }},
        {"StencilState", ByteWriter().u8(1).i32(2).i32(3).i32(0xF0).i32(99).i32(2).i32(6).i32(5).data(),
         Rend::StencilType,
         [](const Rend::State& s) {
             // After the enabled byte the order is function, reference, mask, spare, fail, depth
             // fail and depth pass.
             const auto& t = static_cast<const Rend::StencilState&>(s);
             EXPECT_EQ(t.getFunction(), 2);
             EXPECT_EQ(t.getReference(), 3);
             EXPECT_EQ(t.getMask(), 0xF0);
             EXPECT_EQ(t.getSpare(), 99);
             EXPECT_EQ(t.getFail(), 2);
             EXPECT_EQ(t.getDepthFail(), 6);
             EXPECT_EQ(t.getDepthPass(), 5);
         }},
        {"ZBufferState", ByteWriter().u8(1).u8(0).i32(5).data(), Rend::ZBufferType,
         [](const Rend::State& s) {
             const auto& z = static_cast<const Rend::ZBufferState&>(s);
             EXPECT_FALSE(z.getDepthWrite());
             EXPECT_EQ(z.getFunction(), 5);
         }},
    };
    // The full input is the class name, its 0 byte and the record. SCOPED_TRACE tags failures with
    // the class name, and ASSERT_TRUE ends the test on a null result before it is dereferenced.
    // The last comparison requires write to reproduce the input byte for byte.
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.className);
        const std::string bytes = ByteWriter().str(c.className).raw(c.record).data();
        const auto state = readAll<Rend::State>(bytes);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->getType(), c.type);
        c.check(*state);
        EXPECT_EQ(writeAll(state), bytes);
    }
}

TEST_F(StateStream, TextureEnvironmentRecordHasASixteenBitWrapField)
{
    // Fields move away from their defaults so that a shifted field shows. Planes 1 and 2, sources
    // 1 to 4 and operands 0, 2, 3 and 5 keep EnvRecord's defaults.
    EnvRecord record;
    record.mode = 5;
    record.wrap = 0x8241;
    record.texGen = 4;
    record.planes[0] = {1, 2, 3, 4};
    record.planes[3] = {5, 6, 7, 8};
    record.spare = {9, 9, 9, 9};
    record.color = {0.25f, 0.5f, 0.75f, 1};
    record.functions[0] = 6;
    record.functions[1] = 3;
    record.sources[0] = 1;
    record.sources[5] = 9;
    record.operands[1] = 3;
    record.operands[4] = 1;
    record.rgbScale = 2;
    record.alphaScale = 1;
    const std::string bytes = ByteWriter().str("TextureEnv").raw(record.bytes()).data();
    // 4 + 2 + 4 + 6 x 16 + 16 x 4 bytes after the name.
    ASSERT_EQ(bytes.size(), std::string("TextureEnv").size() + 1 + 170);

    const auto env = readAll<Rend::TextureEnv>(bytes);
    EXPECT_EQ(env->getMode(), 5);
    // 0x8241 has its top bit set, so reading it back whole shows all sixteen bits survive.
    EXPECT_EQ(env->getWrap(), 0x8241);
    EXPECT_EQ(env->getTexGen(), 4);
    EXPECT_EQ(env->getPlaneS(), (Color{1, 2, 3, 4}));
    // Plane T kept EnvRecord's default, so planes[1] is read as T and planes[3] as Q.
    EXPECT_EQ(env->getPlaneT(), (Color{0, 1, 0, 0}));
    EXPECT_EQ(env->getPlaneQ(), (Color{5, 6, 7, 8}));
    EXPECT_EQ(env->getSpare(), (Color{9, 9, 9, 9}));
    EXPECT_EQ(env->getColor(), (Color{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(env->getRGBFunction(), 6);
    EXPECT_EQ(env->getAlphaFunction(), 3);
    // Sources and operands interleave RGB and alpha per source. sources[5] is source 2 alpha,
    // operands[1] is operand 0 alpha and operands[4] is operand 2 RGB, while sources[1] kept its
    // default 11.
    EXPECT_EQ(env->getSourceRGB(0), 1);
    EXPECT_EQ(env->getSourceAlpha(0), 11);
    EXPECT_EQ(env->getSourceAlpha(2), 9);
    EXPECT_EQ(env->getOperandAlpha(0), 3);
    EXPECT_EQ(env->getOperandRGB(2), 1);
    EXPECT_EQ(env->getRGBScale(), 2);
    EXPECT_EQ(env->getAlphaScale(), 1);
    EXPECT_EQ(writeAll(env), bytes);
}

TEST_F(StateStream, DefaultObjectsWriteTheDefaultsOfTheTables)
{
    // A TextureEnv that was never read writes exactly EnvRecord's defaults, so those initialisers
    // must stay in step with the class.
    EXPECT_EQ(writeAll(Core::Ref<Rend::TextureEnv>(new Rend::TextureEnv())),
              ByteWriter().str("TextureEnv").raw(EnvRecord().bytes()).data());
    ByteWriter material;
    // Material defaults are enabled 1, face 2, colour material 4, black ambient, 0.8 grey diffuse,
    // black specular and emission, all with alpha 1, and shininess 0.
    material.str("MaterialState").u8(1).i32(2).i32(4);
    for (Color c : {Color{0, 0, 0, 1}, Color{0.8f, 0.8f, 0.8f, 1}, Color{0, 0, 0, 1}, Color{0, 0, 0, 1}})
        colour(material, c);
    material.f32(0);
    EXPECT_EQ(writeAll(Core::Ref<Rend::MaterialState>(new Rend::MaterialState())), material.data());
    ByteWriter blend;
    // Blend defaults are disabled, flag 1, not separate, source 4, destination 1, alpha factors 0
    // and 0, equation 1 and a zero colour.
    colour(blend.str("BlendState").u8(0).u8(1).u8(0).i32(4).i32(1).i32(0).i32(0).i32(1), {0, 0, 0, 0});
    EXPECT_EQ(writeAll(Core::Ref<Rend::BlendState>(new Rend::BlendState())), blend.data());
    // Alpha test defaults to disabled, function 7 and reference 0. The z-buffer defaults to
    // enabled, depth write on and function 1.
    EXPECT_EQ(writeAll(Core::Ref<Rend::AlphaState>(new Rend::AlphaState())),
              ByteWriter().str("AlphaState").u8(0).i32(7).f32(0).data());
    EXPECT_EQ(writeAll(Core::Ref<Rend::ZBufferState>(new Rend::ZBufferState())),
              ByteWriter().str("ZBufferState").u8(1).u8(1).i32(1).data());
}

TEST_F(StateStream, ShaderRecordHoldsItsStatesAsObjects)
{
    const std::string alpha = ByteWriter().str("AlphaState").u8(1).i32(4).f32(0.5f).data();
    const std::string dither = ByteWriter().str("DitherState").u8(1).data();
    // A shader record is the name, a 32-bit count, then that many complete objects, each with its
    // own class name. The states therefore go through the registry, and their order is kept.
    const std::string bytes = ByteWriter().str("Shader").str("glass").u32(2).raw(alpha).raw(dither).data();
    const auto shader = readAll<Rend::Shader>(bytes);
    EXPECT_EQ(shader->getName(), "glass");
    ASSERT_EQ(shader->getStates().size(), 2u);
    EXPECT_EQ(shader->getStates()[0]->getType(), Rend::AlphaTestType);
    EXPECT_EQ(shader->getStates()[1]->getType(), Rend::DitherType);
    EXPECT_TRUE(shader->hasState(Rend::DitherType));
    EXPECT_FALSE(shader->hasState(Rend::BlendType));
    EXPECT_EQ(writeAll(shader), bytes);
}

TEST_F(StateStream, MalformedRecordsFailWithAClearError)
{
    const std::string alpha = ByteWriter().str("AlphaState").u8(1).i32(4).f32(0.5f).data();
    // Only the exception type is checked, and the label names the failing case in the output.
    const std::vector<std::pair<std::string, std::string>> cases = {
        // A count beyond the data.
        {"count", ByteWriter().str("Shader").str("s").u32(0xFFFFFFFF).raw(alpha).data()},
        // A record cut short.
        {"short", ByteWriter().str("Shader").str("s").u32(1).raw(alpha.substr(0, alpha.size() - 2)).data()},
        // Something that is not a state where a state belongs.
        {"class", ByteWriter().str("Shader").str("s").u32(1).str("TextureEnv").raw(EnvRecord().bytes()).data()},
        // An unknown class name.
        {"unknown", ByteWriter().str("Shader").str("s").u32(1).str("NoState").u8(1).data()},
    };
    for (const auto& [label, bytes] : cases) {
        std::istringstream in(bytes);
        // Core::read is called directly rather than through readAll, since no object comes back to
        // check.
        EXPECT_THROW(Core::read<Rend::Shader>(in), std::runtime_error) << label;
    }
}

TEST_F(StateStream, ShaderLibraryReplacesItsListAndFindsTheOlderOfTwoNames)
{
    // The library is a single shared instance. The stale shader added first shows that read
    // replaces the list instead of appending to it.
    Rend::ShaderLibrary& library = Rend::ShaderLibrary::instance();
    library.add(new Rend::Shader("stale"));
    // The stream is a 32-bit shader count followed by each shader record with its class name. The
    // third shader reuses the name a and carries one dither state.
    const std::string bytes = ByteWriter()
                                  .u32(3)
                                  .str("Shader").str("a").u32(0)
                                  .str("Shader").str("b").u32(0)
                                  .str("Shader").str("a").u32(1).str("DitherState").u8(1)
                                  .data();
    std::istringstream in(bytes);
    library.read(in);
    ASSERT_EQ(library.getShaders().size(), 3u);
    EXPECT_FALSE(library.find("stale"));
    // With two shaders named a, find returns the first one read, at index 0. The lookup is
    // case-sensitive, so A finds nothing.
    EXPECT_EQ(library.find("a"), library.getShaders()[0]);
    EXPECT_EQ(library.find("b"), library.getShaders()[1]);
    EXPECT_FALSE(library.find("A"));
    std::ostringstream out;
    library.write(out);
    EXPECT_EQ(out.str(), bytes);
    // After destroy, instance yields an empty library. The second destroy discards that new
    // instance as well.
    Rend::ShaderLibrary::destroy();
    EXPECT_TRUE(Rend::ShaderLibrary::instance().getShaders().empty());
    Rend::ShaderLibrary::destroy();
}

} // namespace

/*
 * Tests the serialisation primitives: NUL-terminated strings, little-endian numbers, reading
 * objects by registered class name through CreatorRegistry, typed reads with Core::read<T>, and
 * Core::write. The registry is filled in SetUp and destroyed in TearDown.
 */
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/ObjectIO.h"
#include "core/Property.h"
#include "core/Resource.h"
#include "core/Stream.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Core;
using TestSupport::ByteWriter;

namespace {

class ObjectStreamTest : public ::testing::Test {
protected:
    void SetUp() override { registerCoreCreators(); }
    void TearDown() override { CreatorRegistry::destroy(); }
};

TEST_F(ObjectStreamTest, StringsRoundTripIncludingEmpty)
{
    std::stringstream s;
    writeString(s, "");
    writeString(s, "track.efx");
    // Each string is followed by one NUL, so the empty string is a single NUL byte.
    EXPECT_EQ(s.str(), std::string("\0track.efx\0", 11));
    EXPECT_EQ(readString(s), "");
    EXPECT_EQ(readString(s), "track.efx");
    EXPECT_FALSE(s.fail());
}

TEST_F(ObjectStreamTest, StringCutOffByEndReturnsBytesAndFails)
{
    std::istringstream s("abc");
    // Without a terminator the bytes read so far are returned and failbit is set.
    EXPECT_EQ(readString(s), "abc");
    EXPECT_TRUE(s.fail());
}

TEST_F(ObjectStreamTest, NumbersAreLittleEndianAndShortReadThrows)
{
    // The trailing single byte leaves too little for the final readU32.
    std::istringstream s(ByteWriter().u32(0x01020304).i32(-2).f32(1.5f).u8(7).data() + "\x01");
    EXPECT_EQ(readU32(s), 0x01020304u);
    EXPECT_EQ(readI32(s), -2);
    EXPECT_EQ(readF32(s), 1.5f);
    EXPECT_EQ(readU8(s), 7);
    EXPECT_THROW(readU32(s), std::runtime_error);
}

TEST_F(ObjectStreamTest, TypedReadErrorText)
{
    struct Case {
        std::string stream;
        std::string message;
    };
    // Whatever was found, even an empty stream, the message names Core::Streamable *.
    const Case cases[] = {
        // A known class of another kind is made, reads its fields, then fails.
        {ByteWriter().str("IntegerProperty").str("n").i32(5).data(),
         "unable to read class Core::Resource but found class Core::Streamable *"},
        {ByteWriter().str("NoSuchClass").data(),
         "unable to read class Core::Resource but found class Core::Streamable *"},
        {"", "unable to read class Core::Resource but found class Core::Streamable *"},
        {"Resour", "unable to read class Core::Resource but found class Core::Streamable *"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.stream);
        try {
            Core::read<Resource>(in);
            ADD_FAILURE() << "no error for " << c.stream;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST_F(ObjectStreamTest, UnregisteredNameLeavesStreamAfterName)
{
    // An unknown name yields null after its bytes are consumed, so the next read sees 42.
    std::istringstream in(ByteWriter().str("Mystery").u32(42).data());
    EXPECT_FALSE(CreatorRegistry::instance().readObject(in));
    EXPECT_EQ(readU32(in), 42u);
}

TEST_F(ObjectStreamTest, TypedReadOfMatchingClass)
{
    std::istringstream in(ByteWriter().str("StringProperty").str("Alias").str("logo").data());
    Ref<Property> p = Core::read<Property>(in);
    auto* sp = dynamic_cast<StringProperty*>(p.get());
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->getName(), "Alias");
    EXPECT_EQ(sp->getValue(), "logo");
    // A count of 1 means the read left no extra reference behind.
    EXPECT_EQ(p->getCount(), 1);
}

TEST_F(ObjectStreamTest, FieldCutOffInsideObjectThrows)
{
    // The value "lo" has no NUL terminator, so the object's own field read fails.
    std::istringstream in(ByteWriter().str("StringProperty").str("Alias").raw("lo").data());
    EXPECT_THROW(Core::read<Property>(in), std::runtime_error);
}

TEST_F(ObjectStreamTest, SecondRegistrationReplacesAndReleasesFirst)
{
    struct Probe : Creator {
        bool* gone;
        explicit Probe(bool* g) : gone(g) {}
        ~Probe() override { *gone = true; }
        Ref<Streamable> create() override { return Ref<Streamable>(new FloatProperty()); }
    };
    bool gone = false;
    auto& registry = CreatorRegistry::instance();
    registry.registerCreator(typeid(FloatProperty), "X", Ref<Creator>(new Probe(&gone)));
    // Registering "X" again replaces the Probe creator and releases it; create("X") then makes an
    // IntegerProperty.
    registry.registerClass<IntegerProperty>("X");
    EXPECT_TRUE(gone);
    EXPECT_TRUE(dynamic_cast<IntegerProperty*>(registry.create("X").get()));
}

TEST_F(ObjectStreamTest, WriteUsesRegisteredNameOrEmptyName)
{
    struct Unregistered : Property {
        Unregistered() : Property("u") {}
    };
    std::ostringstream out;
    Core::write(out, Ref<Property>(new IntegerProperty("Height", 12)));
    Core::write(out, Ref<Property>(new Unregistered));
    // The unregistered class is written with an empty class name, followed by its property name.
    EXPECT_EQ(out.str(), ByteWriter().str("IntegerProperty").str("Height").i32(12).str("").str("u").data());
    // typeid of a dereferenced null polymorphic pointer throws std::bad_typeid.
    EXPECT_THROW(Core::write(out, Ref<Property>()), std::bad_typeid);
}

} // namespace

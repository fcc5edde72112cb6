/*
 * Tests PPCFormat reading and writing, ResourceReaderPPC lookup and progress callback ownership,
 * using archives built byte by byte with ByteWriter. archive() writes the "PPFS" magic, a version
 * byte, a properties byte and a 32-bit resource count, then one record per resource. The fixture
 * registers the core creators and PriorityResource before each test and destroys the registry
 * afterwards. Hostile variants overwrite count and size fields with huge values and must fail with
 * runtime_error, which is also checked in a child process with limited address space.
 */
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/PPCFormat.h"
#include "core/ResourceReader.h"
#include "support/ByteWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <sstream>
#include <unistd.h>

using namespace Core;
using TestSupport::ByteWriter;
using TestSupport::TempDir;

namespace {

// Records every progress fraction in the caller's vector and sets a flag when destroyed, so tests
// can see when PPCFormat deletes it.
struct Recorder : ProgressCallback {
    std::vector<float>* seen;
    bool* destroyed;
    Recorder(std::vector<float>* s, bool* d = nullptr) : seen(s), destroyed(d) {}
    ~Recorder() override
    {
        if (destroyed)
            *destroyed = true;
    }
    void progress(float f) override { seen->push_back(f); }
};

// Lets a test set priority at construction; it is registered so that written archives can be read
// back.
struct PriorityResource : Resource {
    PriorityResource() = default;
    explicit PriorityResource(int32_t p) { priority = p; }
};

// One plain resource record as the archive stores it.
ByteWriter& resource(ByteWriter& w, const std::string& name, const std::string& bytes)
{
    // A record is the class name, a property count of 1, one StringProperty "Type" = "png", then
    // the resource name, a 32-bit data size and the data.
    return w.str("Resource").u32(1).str("StringProperty").str("Type").str("png").str(name).u32(
                   static_cast<uint32_t>(bytes.size())).raw(bytes);
}

std::string archive(const std::vector<std::pair<std::string, std::string>>& resources, uint8_t version = 0x10,
                    uint8_t properties = 0)
{
    ByteWriter w;
    // The magic, version and properties take 6 bytes, so the count is at offset 6 and the first
    // record starts at 10.
    w.raw("PPFS").u8(version).u8(properties).u32(static_cast<uint32_t>(resources.size()));
    for (const auto& [name, bytes] : resources)
        resource(w, name, bytes);
    return w.data();
}

// The repeated "a.png" tests first-match lookup, and the 300-byte entry tests a larger data block.
const std::vector<std::pair<std::string, std::string>> kFour = {
    {"a.png", "AAAA"}, {"track.efx", "tt"}, {"a.png", "second"}, {"music.ogg", std::string(300, 'm')}};

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerCoreCreators();
        CreatorRegistry::instance().registerClass<PriorityResource>("PriorityResource");
    }
    void TearDown() override { CreatorRegistry::destroy(); }

    // Returns the runtime_error text, or "" if the read succeeds; any other exception escapes and
    // fails the test.
    std::string errorOf(const std::string& bytes)
    {
        std::istringstream in(bytes);
        PPCFormat format;
        try {
            format.read(in);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    TempDir tmp;
};

TEST_F(ArchiveTest, HeaderAndEdgeCases)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
        size_t entries;
        std::vector<float> progress;
    };
    const Case cases[] = {
        {"empty archive", archive({}), "", 0, {}},
        {"four resources", archive(kFour), "", 4, {0.0f, 0.25f, 0.5f, 0.75f}},
        {"one resource", archive({kFour[0]}), "", 1, {0.0f}},
        {"version 0x11", archive({}, 0x11), "Unsupported file version", 0, {}},
        {"version 0x20", archive({}, 0x20), "Unsupported file version", 0, {}},
        {"properties 1", archive({}, 0x10, 1), "Unsupported file properties", 0, {}},
        {"other magic", "PPFX" + archive({}).substr(4), "Unknown file type", 0, {}},
        {"shorter than the magic", "PP", "Unknown file type", 0, {}},
        {"header cut after version", "PPFS\x10", "unexpected end of stream", 0, {}},
        {"fewer resources than counted", archive(kFour).replace(6, 4, ByteWriter().u32(5).data()),
         "unable to read class Core::Resource but found class Core::Streamable *", 4, {0.0f, 0.2f, 0.4f, 0.6f}},
        {"entry of a non-resource class",
         ByteWriter().raw("PPFS").u8(0x10).u8(0).u32(1).str("IntegerProperty").str("x").i32(1).data(),
         "unable to read class Core::Resource but found class Core::Streamable *", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> seen;
        PPCFormat format;
        // The format takes ownership of the Recorder and deletes it later.
        format.setProgressCallbacks(new Recorder(&seen), nullptr);
        std::istringstream in(c.bytes);
        std::string error;
        try {
            format.read(in);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(format.getEntries().size(), c.entries);
        EXPECT_EQ(seen, c.progress);
    }
}

TEST_F(ArchiveTest, FindIsExactFirstMatchAndCaseSensitive)
{
    const std::string path = tmp.write("demo.ppc", archive(kFour));
    Ref<PPCFormat> format(new PPCFormat);
    ResourceReaderPPC reader(format);
    reader.open(path);
    EXPECT_EQ(format->getFileName(), path);
    Ref<Resource> first = reader.getResource("a.png");
    ASSERT_TRUE(first);
    // The first of the two "a.png" entries is found, so the data is "AAAA" and not "second".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->getData()), first->getDataSize()), "AAAA");
    EXPECT_FALSE(reader.getResource("A.png"));
    EXPECT_FALSE(reader.getResource("a.pn"));
    EXPECT_EQ(reader.getResource("music.ogg")->getDataSize(), 300u);
    EXPECT_TRUE(format->contains(first));
    EXPECT_TRUE(format->contains(nullptr));
    EXPECT_FALSE(format->contains(Ref<Resource>(new Resource)));
}

TEST_F(ArchiveTest, OpenChoosesGzipBySubstringAndReportsMissingFiles)
{
    const std::string bytes = archive(kFour);
    const std::string plain = tmp.write("demo.ppc", bytes);
    // The file name only contains ".ppz" and does not end with it, yet open still reads it as
    // gzip.
    ASSERT_EQ(TestSupport::run("gzip -c " + plain + " > " + tmp.file("demo.ppz.bak")), 0);
    PPCFormat format;
    format.open(tmp.file("demo.ppz.bak"));
    EXPECT_EQ(format.getEntries().size(), 4u);

    struct Case {
        std::string name;
        std::string error;
    };
    for (const Case& c : {Case{tmp.file("missing.ppc"), "Unable to open PPC file"},
                          Case{tmp.file("missing.ppz"), "Unable to open PPZ file"}}) {
        try {
            PPCFormat().open(c.name);
            ADD_FAILURE() << c.name;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

TEST_F(ArchiveTest, WriteIsStableByPriorityAndReportsProgress)
{
    PPCFormat format;
    std::vector<float> seen;
    format.setProgressCallbacks(nullptr, new Recorder(&seen));
    // Each resource is added twice and a null is added as well; the four progress steps show that
    // write stores each resource once.
    const int32_t priorities[] = {1000, 0, 1000, 100};
    for (int i = 0; i < 4; ++i) {
        Ref<Resource> r(new PriorityResource(priorities[i]));
        r->setName("r" + std::to_string(i));
        format.addEntry(r);
        format.addEntry(r);
    }
    format.addEntry(nullptr);
    std::ostringstream out;
    format.write(out);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));

    std::istringstream in(out.str());
    PPCFormat back;
    back.read(in);
    std::vector<std::string> order;
    for (const auto& e : back.getEntries())
        order.push_back(e.name);
    // Ascending priority: r1 (0), r3 (100), then the two 1000s in insertion order.
    EXPECT_EQ(order, (std::vector<std::string>{"r1", "r3", "r0", "r2"}));
}

TEST_F(ArchiveTest, WriteAfterReadIsByteIdentical)
{
    // The duplicate name and the long entry must survive a read and write unchanged.
    const std::string bytes = archive(kFour);
    std::istringstream in(bytes);
    PPCFormat format;
    format.read(in);
    std::ostringstream out;
    format.write(out);
    EXPECT_EQ(out.str(), bytes);
}

TEST_F(ArchiveTest, CallbacksAreOwnedOnceAndReplaced)
{
    std::vector<float> seen;
    bool firstGone = false, secondGone = false;
    {
        PPCFormat format;
        auto* shared = new Recorder(&seen, &firstGone);
        format.setProgressCallbacks(shared, shared);
        // shared is still held as the first callback, so it must not be deleted yet.
        format.setProgressCallbacks(shared, nullptr); // still held: not destroyed
        EXPECT_FALSE(firstGone);
        // Replacing the last holder deletes shared once, even though it was installed in both
        // slots.
        format.setProgressCallbacks(new Recorder(&seen, &secondGone), nullptr);
        EXPECT_TRUE(firstGone);
        EXPECT_FALSE(secondGone);
    }
    // Destroying the format deletes the remaining callback.
    EXPECT_TRUE(secondGone);
}

TEST_F(ArchiveTest, EveryPrefixOfAnArchiveFailsCleanly)
{
    const std::string bytes = archive(kFour);
    // Every strict prefix, including the empty one, must end in a runtime_error.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_NE(errorOf(bytes.substr(0, n)), "") << "prefix " << n;
    EXPECT_EQ(errorOf(bytes), "");
}

// Offsets of the header's count and of every record's property count and
// data size in archive(kFour).
std::vector<size_t> sizeFieldOffsets(const std::string& bytes)
{
    // The header count is at 6. For the first record at 10, the property count is at 10 + 9 = 19
    // and the data size at 19 + 4 + 24 + 6 = 53; its data starts at 57 and the next record at 61.
    std::vector<size_t> offsets = {6};
    size_t record = 10;
    for (const auto& [name, data] : kFour) {
        const size_t propCount = record + std::string("Resource").size() + 1;
        const size_t size = propCount + 4 + std::string("StringProperty\0Type\0png\0", 24).size() + name.size() + 1;
        // Confirms the offset arithmetic by finding each record's data where it predicts.
        EXPECT_EQ(bytes.substr(size + 4, data.size()), data);
        offsets.insert(offsets.end(), {propCount, size});
        record = size + 4 + data.size();
    }
    EXPECT_EQ(record, bytes.size());
    return offsets;
}

std::vector<std::string> hostileArchives()
{
    const std::string bytes = archive(kFour);
    std::vector<std::string> hostile;
    for (size_t offset : sizeFieldOffsets(bytes))
        for (uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u}) {
            std::string b = bytes;
            b.replace(offset, 4, ByteWriter().u32(value).data());
            hostile.push_back(b);
            hostile.push_back(b.substr(0, 100));
        }
    return hostile;
}

TEST_F(ArchiveTest, HugeCountsAndSizesFailWithoutLargeAllocation)
{
    for (const std::string& bytes : hostileArchives())
        EXPECT_NE(errorOf(bytes), "");
}

#ifndef __SANITIZE_ADDRESS__
// Reads every hostile archive with only 64 MiB more address space; a large
// allocation would end in bad_alloc rather than the expected runtime_error.
void readHostileWithLimitedMemory()
{
    // Built only without AddressSanitizer, whose shadow memory takes far more address space than
    // this limit allows. The first field of statm is the process's total size in pages.
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm || fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        _exit(2);
    fclose(statm);
    // The current address space plus 64 MiB.
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64 << 20);
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    for (const std::string& bytes : hostileArchives()) {
        std::istringstream in(bytes);
        PPCFormat format;
        try {
            format.read(in);
            // Exit code 3 marks a hostile archive that was read without error; a bad_alloc escapes
            // the catch and ends the child with a nonzero status as well.
            _exit(3);
        } catch (const std::runtime_error&) {
        }
    }
    _exit(0);
}

TEST_F(ArchiveTest, HugeSizesStayWithinSmallAddressSpace)
{
    // EXPECT_EXIT runs this in a child process, so the address-space limit never reaches the test
    // runner.
    EXPECT_EXIT(readHostileWithLimitedMemory(), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace

/*
 * Tests Core::gzfilebuf and gzifstream against the gzip and zcat tools: reading single-member,
 * multi-member and plain files, truncated input, rejected open modes, buffered and unbuffered
 * writing, and the state at end of file. sample() mixes random bytes into a repeating pattern, so
 * the data compresses without being trivial.
 */
#include "core/GzFileBuf.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using Core::gzfilebuf;
using Core::gzifstream;
using TestSupport::TempDir;

namespace {

std::string readAll(const std::string& path)
{
    // Reads through the stream iterator until end of input; EXPECT_TRUE reports an open failure
    // without stopping the test.
    gzifstream in(path.c_str(), std::ios::in | std::ios::binary);
    EXPECT_TRUE(in);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string sample(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(i % 3 ? static_cast<char>('a' + i % 7) : static_cast<char>(gen()));
    return s;
}

class GzipStreamTest : public ::testing::Test {
protected:
    TempDir tmp;
};

TEST_F(GzipStreamTest, ReadsWhatZcatReads)
{
    const std::string a = sample(100000, 1), b = sample(777, 2);
    const std::string fa = tmp.write("a", a), fb = tmp.write("b", b);
    // Single member, two concatenated members, and a file that is not gzip.
    ASSERT_EQ(TestSupport::run("gzip -c " + fa + " > " + tmp.file("one.gz")), 0);
    ASSERT_EQ(TestSupport::run("gzip -c " + fb + " > " + tmp.file("b.gz")), 0);
    ASSERT_EQ(TestSupport::run("cat " + tmp.file("one.gz") + " " + tmp.file("b.gz") + " > " + tmp.file("two.gz")), 0);
    for (const char* name : {"one.gz", "two.gz", "a"}) {
        SCOPED_TRACE(name);
        const std::string reference = tmp.file(std::string(name) + ".zcat");
        // zcat -f passes a non-gzip file through unchanged, so the plain file "a" must also be
        // read back as it is.
        ASSERT_EQ(TestSupport::run("zcat -f " + tmp.file(name) + " > " + reference), 0);
        EXPECT_EQ(readAll(tmp.file(name)), TempDir::readFile(reference));
    }
    // Two concatenated members must read back as one stream, a followed by b.
    EXPECT_EQ(readAll(tmp.file("two.gz")), a + b);
}

TEST_F(GzipStreamTest, TruncatedGzipEndsTheInput)
{
    const std::string f = tmp.write("a", sample(50000, 3));
    // Only 2000 compressed bytes remain, so the read must end early, with less than the full 50000
    // bytes.
    ASSERT_EQ(TestSupport::run("gzip -c " + f + " | head -c 2000 > " + tmp.file("cut.gz")), 0);
    const std::string got = readAll(tmp.file("cut.gz"));
    EXPECT_LT(got.size(), 50000u);
}

TEST_F(GzipStreamTest, OpenModes)
{
    gzfilebuf buf;
    // Read-write and read-append modes are both refused and leave the buffer closed; closing an
    // unopened buffer returns null.
    EXPECT_EQ(buf.open(tmp.file("x").c_str(), std::ios::in | std::ios::out), nullptr);
    EXPECT_FALSE(buf.isOpen());
    EXPECT_EQ(buf.open(tmp.file("x").c_str(), std::ios::in | std::ios::app), nullptr);
    EXPECT_EQ(buf.close(), nullptr);
    EXPECT_EQ(buf.open(tmp.file("missing").c_str(), std::ios::in | std::ios::binary), nullptr);

    gzifstream missing(tmp.file("missing").c_str(), std::ios::in | std::ios::binary);
    EXPECT_TRUE(missing.fail());
}

TEST_F(GzipStreamTest, WriteThenReadBackThroughGzip)
{
    const std::string text = sample(5000, 4);
    for (bool unbuffered : {false, true}) {
        SCOPED_TRACE(unbuffered);
        const std::string path = tmp.file(unbuffered ? "u.gz" : "b.gz");
        {
            // buf goes out of scope at the end of the block, which must flush and close the file
            // before gzip reads it.
            gzfilebuf buf;
            ASSERT_NE(buf.open(path.c_str(), std::ios::out | std::ios::binary), nullptr);
            // pubsetbuf(nullptr, 0) makes the buffer write without its own buffering.
            if (unbuffered)
                buf.pubsetbuf(nullptr, 0);
            std::ostream out(&buf);
            out << text;
            ASSERT_TRUE(out);
        }
        const std::string reference = tmp.file("ref");
        ASSERT_EQ(TestSupport::run("gzip -dc " + path + " > " + reference), 0);
        EXPECT_EQ(TempDir::readFile(reference), text);
    }
}

TEST_F(GzipStreamTest, EndOfFileLeavesGetAreaEmpty)
{
    // A plain, non-gzip file of three bytes, read through the gzip stream.
    const std::string path = tmp.write("s", "abc");
    gzifstream in(path.c_str(), std::ios::in | std::ios::binary);
    char got[3];
    in.read(got, 3);
    EXPECT_EQ(in.rdbuf()->in_avail(), 0);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(in.eof());
    // Seeking is not supported, so pubseekoff reports -1.
    EXPECT_EQ(in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in), std::streampos(-1));
}

} // namespace

/*
 * A streambuf over zlib's gz file calls. Underflow refills the get area from gzread, overflow
 * flushes the put area through gzwrite, and sync is overflow with no character. One buffer serves
 * both areas; it is allocated on open and freed on close, and setbuf may replace it with a
 * caller's array.
 */
#include "core/GzFileBuf.h"

#include <string>

namespace Core {

gzfilebuf::gzfilebuf()
{
    disableBuffer();
}

gzfilebuf::~gzfilebuf()
{
    sync();
    if (ownFile)
        close();
    disableBuffer();
}

gzfilebuf* gzfilebuf::open(const char* name, std::ios::openmode mode)
{
    if (isOpen())
        return nullptr;
    const bool in = (mode & std::ios::in) != 0;
    const bool out = (mode & std::ios::out) != 0;
    const bool trunc = (mode & std::ios::trunc) != 0;
    const bool app = (mode & std::ios::app) != 0;
    // Reading and writing share one buffer and one gzFile, so a mode that asks for both is
    // refused.
    if (in && out)
        return nullptr;
    std::string modeString;
    // Mode table: in alone gives "r"; out, or out with trunc, gives "w"; out with app gives "a";
    // any other mix, such as trunc without out, is refused.
    if (in && !trunc && !app)
        modeString = "r";
    else if (out && !trunc && !app)
        modeString = "w";
    else if (out && app && !trunc)
        modeString = "a";
    else if (out && trunc && !app)
        modeString = "w";
    else
        return nullptr;
    if (mode & std::ios::binary)
        modeString += 'b';
    file = gzopen(name, modeString.c_str());
    if (!file)
        return nullptr;
    enableBuffer();
    ioMode = mode;
    ownFile = true;
    return this;
}

gzfilebuf* gzfilebuf::close()
{
    if (!isOpen())
        return nullptr;
    gzfilebuf* result = this;
    if (sync() == -1)
        result = nullptr;
    gzflush(file, Z_FINISH);
    if (gzclose(file) < 0)
        result = nullptr;
    file = nullptr;
    ownFile = false;
    disableBuffer();
    return result;
}

void gzfilebuf::enableBuffer()
{
    if (ownBuffer && !buffer) {
        if (bufferSize > 0) {
            buffer = new char[static_cast<size_t>(bufferSize)];
            setg(buffer, buffer, buffer);
            // The put area ends one byte short of the buffer, so overflow always has room to store
            // the character that caused it.
            setp(buffer, buffer + bufferSize - 1);
        } else {
            // A zero size still gets a one-byte get area, while output goes unbuffered, one
            // character per gzwrite.
            bufferSize = 1;
            buffer = new char[1];
            setg(buffer, buffer, buffer);
            setp(nullptr, nullptr);
        }
    } else {
        setg(buffer, buffer, buffer);
        setp(buffer, buffer + bufferSize - 1);
    }
}

void gzfilebuf::disableBuffer()
{
    if (ownBuffer && buffer) {
        // A null put base marks the one-byte unbuffered case, so the size goes back to 0 and
        // enableBuffer rebuilds that case next time.
        if (!pbase())
            bufferSize = 0;
        delete[] buffer;
        buffer = nullptr;
        setg(nullptr, nullptr, nullptr);
        setp(nullptr, nullptr);
    } else {
        setg(buffer, buffer, buffer);
        if (buffer)
            setp(buffer, buffer + bufferSize - 1);
        else
            setp(nullptr, nullptr);
    }
}

gzfilebuf::int_type gzfilebuf::underflow()
{
    if (gptr() && gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!isOpen() || !(ioMode & std::ios::in))
        return traits_type::eof();
    // Reads at most a full buffer; a count of zero or below, errors included, is treated as end of
    // file.
    const int got = gzread(file, buffer, static_cast<unsigned>(bufferSize));
    if (got <= 0) {
        setg(buffer, buffer, buffer);
        return traits_type::eof();
    }
    setg(buffer, buffer, buffer + got);
    return traits_type::to_int_type(*gptr());
}

bool gzfilebuf::writeOut(const char* p, int n)
{
    return isOpen() && (ioMode & std::ios::out) && gzwrite(file, p, static_cast<unsigned>(n)) == n;
}

gzfilebuf::int_type gzfilebuf::overflow(int_type c)
{
    const bool isEof = traits_type::eq_int_type(c, traits_type::eof());
    if (pbase()) {
        if (pptr() < pbase() || pptr() > epptr())
            return traits_type::eof();
        if (!isEof) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        const int pending = static_cast<int>(pptr() - pbase());
        if (pending > 0) {
            if (!writeOut(pbase(), pending))
                return traits_type::eof();
            setp(buffer, buffer + bufferSize - 1);
        }
    } else if (!isEof) {
        const char ch = traits_type::to_char_type(c);
        if (!writeOut(&ch, 1))
            return traits_type::eof();
    }
    // A flush request returns 0 rather than eof, which sync reads as success.
    return isEof ? 0 : c;
}

int gzfilebuf::sync()
{
    return traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof()) ? -1 : 0;
}

std::streamsize gzfilebuf::showmanyc()
{
    if (!isOpen() || !(ioMode & std::ios::in))
        return -1;
    return gptr() && gptr() < egptr() ? egptr() - gptr() : 0;
}

std::streambuf* gzfilebuf::setbuf(char* p, std::streamsize n)
{
    // Pending output goes to the file before the buffer is freed or swapped; if that flush fails,
    // the buffer is left as it was.
    if (sync() == -1)
        return nullptr;
    disableBuffer();
    if (p && n > 0) {
        buffer = p;
        bufferSize = n;
        ownBuffer = false;
    } else {
        buffer = nullptr;
        bufferSize = 0;
        ownBuffer = true;
    }
    enableBuffer();
    return this;
}

gzifstream::gzifstream() : std::istream(&buf) {}

gzifstream::gzifstream(const char* name, std::ios::openmode mode) : std::istream(&buf)
{
    open(name, mode);
}

void gzifstream::open(const char* name, std::ios::openmode mode)
{
    // The in flag is forced into the mode, so a gzifstream always reads; a failed open marks the
    // stream as failed.
    if (buf.open(name, mode | std::ios::in))
        clear();
    else
        setstate(std::ios::failbit);
}

} // namespace Core

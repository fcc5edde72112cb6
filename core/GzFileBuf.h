#pragma once
#include <ios>
#include <istream>
#include <streambuf>

#include <zlib.h>

namespace Core {

// Stream buffer over zlib's gzip file functions: decompresses on reading
// (plain files pass through), compresses on writing. Seeking is unsupported.
class gzfilebuf : public std::streambuf {
public:
    gzfilebuf();
    ~gzfilebuf() override;

    bool isOpen() const { return file != nullptr; }
    // Null on failure: a file already open, input with output, or an
    // unsupported mode combination.
    gzfilebuf* open(const char* name, std::ios::openmode mode);
    gzfilebuf* close();

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;
    std::streamsize showmanyc() override;
    std::streambuf* setbuf(char* p, std::streamsize n) override;

private:
    void enableBuffer();
    void disableBuffer();
    bool writeOut(const char* p, int n);

    gzFile file = nullptr;
    std::ios::openmode ioMode{};
    bool ownFile = false;
    char* buffer = nullptr;
    std::streamsize bufferSize = 512;
    bool ownBuffer = true;
};

// Input stream that reads a gzip (or plain) file through its own gzfilebuf.
class gzifstream : public std::istream {
public:
    gzifstream();
    gzifstream(const char* name, std::ios::openmode mode = std::ios::in);

    void open(const char* name, std::ios::openmode mode = std::ios::in);
    bool isOpen() const { return buf.isOpen(); }
    gzfilebuf* rdbuf() { return &buf; }

private:
    gzfilebuf buf;
};

} // namespace Core

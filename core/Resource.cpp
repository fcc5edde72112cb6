/*
 * Copies, reads and writes a resource's raw byte block, with the properties and name streamed
 * before it.
 */
#include "core/Resource.h"

#include <cstring>
#include <new>

namespace Core {

void Resource::setData(const void* bytes, uint32_t size)
{
    ByteBlock block;
    if (size > 0) {
        // A failed allocation throws before the old block is dropped, so data stays untouched; a
        // size of 0 leaves the block null.
        block.reset(static_cast<uint8_t*>(std::malloc(size)));
        if (!block)
            throw std::bad_alloc();
        std::memcpy(block.get(), bytes, size);
    }
    data = std::move(block);
    dataSize = size;
}

void Resource::read(std::istream& in)
{
    PropertyList::read(in);
    name = readString(in);
    const uint32_t size = readU32(in);
    // A size of 0 keeps the block as it was.
    if (size != 0) {
        data = readBlock(in, size);
        dataSize = size;
    }
}

void Resource::write(std::ostream& out)
{
    PropertyList::write(out);
    writeString(out, name);
    // The size is always written, even 0, and a zero size writes no bytes.
    writeValue(out, dataSize);
    if (dataSize != 0 && data)
        out.write(reinterpret_cast<const char*>(data.get()), dataSize);
}

} // namespace Core

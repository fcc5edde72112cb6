#pragma once
#include "core/PropertyList.h"
#include "core/Stream.h"

#include <cstdint>
#include <string>

namespace Core {

// The unit stored in the archive: properties, a name, raw bytes, and a
// priority (not streamed) that orders writing.
class Resource : public PropertyList {
public:
    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }

    const uint8_t* getData() const { return data.get(); }
    uint32_t getDataSize() const { return dataSize; }
    // Replaces the data block with a copy of the given bytes.
    void setData(const void* bytes, uint32_t size);

    int32_t getPriority() const { return priority; }
    bool hasLowerPriority(const Ref<Resource>& other) const { return priority < other->priority; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

protected:
    int32_t priority = 0;

private:
    std::string name;
    ByteBlock data;
    uint32_t dataSize = 0;
};

} // namespace Core

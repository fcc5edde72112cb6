#pragma once
#include "core/ProgressCallback.h"
#include "core/Ref.h"
#include "core/Resource.h"
#include "core/Streamable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Core {

// The demo archive: a header ("PPFS", version 0x10, properties 0, count)
// followed by its resources as streamed objects.
class PPCFormat : public Streamable {
public:
    struct Entry {
        std::string name;
        Ref<Resource> resource;
    };

    // Takes ownership of both callbacks (either may be null) and destroys
    // those held before. One object passed for both is owned once.
    void setProgressCallbacks(ProgressCallback* onRead, ProgressCallback* onWrite);

    // Reads the archive from a file: through gzip when the name contains
    // ".ppz", as plain bytes otherwise.
    void open(const std::string& fileName);

    void read(std::istream& in) override;
    // Writes the header and the resources in stable ascending priority order.
    void write(std::ostream& out) override;

    // Appends the resource under its current name, unless it is null or listed.
    void addEntry(Ref<Resource> resource);
    // Whether this very resource is listed (true for null).
    bool contains(const Ref<Resource>& resource) const;
    // The first resource whose name equals the key exactly, or null.
    Ref<Resource> find(const std::string& name) const;

    const std::vector<Entry>& getEntries() const { return entries; }
    const std::string& getFileName() const { return fileName; }
    uint8_t getVersion() const { return version; }

private:
    void report(ProgressCallback* callback, size_t index) const;

    std::string fileName = "default.ppc";
    char magic[4] = {0, 0, 0, 0};
    uint8_t version = 0;
    uint8_t properties = 0;
    uint32_t count = 0;
    std::vector<Entry> entries;
    ProgressCallback* readCallback = nullptr;
    ProgressCallback* writeCallback = nullptr;
    std::vector<std::unique_ptr<ProgressCallback>> ownedCallbacks;
};

} // namespace Core

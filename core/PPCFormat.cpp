/*
 * Loads and saves the resource archive. open picks gzip or plain file input, read checks the
 * ten-byte header and streams in count resources, and write refreshes the header from the entries
 * and streams them sorted by priority. Each entry keeps its resource under the name it had when
 * added, and find matches that stored name. Progress callbacks, owned by the format, receive
 * index/count after each resource.
 */
#include "core/PPCFormat.h"

#include "core/GzFileBuf.h"
#include "core/ObjectIO.h"
#include "core/Stream.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace Core {

namespace {
constexpr char kMagic[4] = {'P', 'P', 'F', 'S'};
constexpr uint8_t kVersion = 0x10;
} // namespace

void PPCFormat::setProgressCallbacks(ProgressCallback* onRead, ProgressCallback* onWrite)
{
    // A pointer that is already owned is moved into the new set rather than wrapped again, and one
    // pointer given for both slots is wrapped once, so nothing is deleted twice.
    std::vector<std::unique_ptr<ProgressCallback>> kept;
    for (ProgressCallback* callback : {onRead, onWrite}) {
        if (!callback || std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k.get() == callback; }))
            continue;
        const auto held = std::find_if(ownedCallbacks.begin(), ownedCallbacks.end(),
                                       [&](const auto& o) { return o.get() == callback; });
        if (held != ownedCallbacks.end())
            kept.push_back(std::move(*held));
        else
            kept.emplace_back(callback);
    }
    ownedCallbacks = std::move(kept); // destroys the callbacks no longer given
    readCallback = onRead;
    writeCallback = onWrite;
}

void PPCFormat::open(const std::string& name)
{
    // Any occurrence of .ppz in the name selects gzip, not only a suffix.
    if (name.find(".ppz") != std::string::npos) {
        gzifstream in(name.c_str(), std::ios::in | std::ios::binary);
        if (!in)
            throw std::runtime_error("Unable to open PPZ file");
        read(in);
    } else {
        std::ifstream in(name, std::ios::in | std::ios::binary);
        if (!in)
            throw std::runtime_error("Unable to open PPC file");
        read(in);
    }
    // Set only after a read that did not throw.
    fileName = name;
}

void PPCFormat::read(std::istream& in)
{
    // State is cleared first, so a read that throws leaves an empty archive.
    entries.clear();
    std::memset(magic, 0, sizeof magic);
    version = properties = 0;
    count = 0;
    // Bytes 0-3 are the magic, byte 4 the version, byte 5 the properties and bytes 6-9 the count
    // in host byte order.
    char header[10] = {};
    in.read(header, sizeof header);
    std::memcpy(magic, header, 4);
    version = static_cast<uint8_t>(header[4]);
    properties = static_cast<uint8_t>(header[5]);
    std::memcpy(&count, header + 6, 4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        throw std::runtime_error("Unknown file type");
    if (version != kVersion)
        throw std::runtime_error("Unsupported file version");
    if (properties != 0)
        throw std::runtime_error("Unsupported file properties");
    // The header buffer starts zeroed, so a short file usually fails the magic check before it
    // reaches this one.
    if (in.gcount() != sizeof header)
        throwUnexpectedEnd();
    for (uint32_t i = 0; i < count; ++i) {
        addEntry(Core::read<Resource>(in));
        // Index i is reported after resource i, so the last report is (count-1)/count, never 1.
        report(readCallback, i);
    }
}

void PPCFormat::write(std::ostream& out)
{
    count = static_cast<uint32_t>(entries.size());
    std::memcpy(magic, kMagic, 4);
    version = kVersion;
    properties = 0;
    out.write(magic, 4);
    writeValue(out, version);
    writeValue(out, properties);
    writeValue(out, count);
    // Sorting reorders the stored entries themselves and keeps the added order among equal
    // priorities.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.resource->hasLowerPriority(b.resource);
    });
    for (size_t i = 0; i < entries.size(); ++i) {
        Core::write(out, entries[i].resource);
        report(writeCallback, i);
    }
}

void PPCFormat::report(ProgressCallback* callback, size_t index) const
{
    if (callback)
        callback->progress(static_cast<float>(static_cast<double>(index) / static_cast<double>(count)));
}

void PPCFormat::addEntry(Ref<Resource> resource)
{
    if (contains(resource))
        return;
    // The name is taken now, so renaming the resource later does not change what find matches.
    entries.push_back(Entry{resource->getName(), std::move(resource)});
}

bool PPCFormat::contains(const Ref<Resource>& resource) const
{
    // Counting null as listed makes addEntry drop null resources.
    if (!resource)
        return true;
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.resource == resource; });
}

Ref<Resource> PPCFormat::find(const std::string& name) const
{
    for (const auto& e : entries)
        if (e.name == name)
            return e.resource;
    return nullptr;
}

} // namespace Core

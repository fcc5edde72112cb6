/*
 * Defines lookup of archive resources by name, with one implementation that forwards each call to
 * a counted PPCFormat.
 */
#pragma once
#include "core/Countable.h"
#include "core/PPCFormat.h"
#include "core/Ref.h"
#include "core/Resource.h"

#include <string>

namespace Core {

// Lookup of archive resources by exact name.
class ResourceReader : public Countable {
public:
    virtual void open(const std::string& fileName) = 0;
    virtual void close() = 0;
    virtual Ref<Resource> getResource(const std::string& name) = 0;
};

class ResourceReaderPPC : public ResourceReader {
public:
    explicit ResourceReaderPPC(Ref<PPCFormat> format) : format(std::move(format)) {}

    void open(const std::string& fileName) override { format->open(fileName); }
    // Closing does nothing; the loaded entries stay in the format until it reads again or is
    // released.
    void close() override {}
    // Matches the name stored when each entry was added and returns null when none matches.
    Ref<Resource> getResource(const std::string& name) override { return format->find(name); }

    const Ref<PPCFormat>& getFormat() const { return format; }

private:
    Ref<PPCFormat> format;
};

} // namespace Core

#pragma once
// A named GL texture object, created lazily: the first bind makes the GL
// object, so reading the archive needs no GL work.
#include "core/Streamable.h"
#include "render/TextureStorage.h"

#include <cstdint>
#include <string>

namespace Rend {

class Texture : public Core::Streamable {
public:
    ~Texture() override;

    // The filter mode, then each kind's own fields.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

    // True when the texture answers to the name (exact, case-sensitive).
    virtual bool matches(const std::string& name) const = 0;
    // Bind and unbind act on the active texture unit.
    virtual void bind() = 0;
    virtual void unbind() = 0;
    virtual void create() = 0;
    // Deletes the GL object, if any, and returns its storage to the budget.
    virtual void destroy();
    virtual const std::string& getName() const = 0;

    // True for the filter modes that sample mipmaps (2 to 5): their uploads
    // build every level.
    static bool mipmapped(int32_t mode) { return mode >= 2 && mode <= 5; }

    uint32_t getId() const { return id; }
    uint32_t getTarget() const { return target; }
    int32_t getFilter() const { return filter; }
    void setFilter(int32_t mode) { filter = mode; }

protected:
    // True when id names a GL texture object.
    bool exists() const;
    // The texture matrix turns t into 1 - t (true) or is the identity
    // (false); the matrix mode is model-view afterwards.
    static void flipTextureCoordinates(bool flip);

    uint32_t id = 0;
    uint32_t target = 0;
    int32_t filter = 1;
    // The bytes that the object's storage holds of the archive's budget.
    StorageClaim storage;
};

} // namespace Rend

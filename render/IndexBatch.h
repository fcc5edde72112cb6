#pragma once
// The triangle index list of one material of a mesh, drawn with that
// material.
#include "core/Ref.h"
#include "render/Shader.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Rend {

class Renderer;

class IndexBatch {
public:
    // Flag bit 0: draw from the buffer offset (into the mesh's element
    // buffer) instead of the index array.
    static constexpr uint16_t FromBuffer = 1;

    uint32_t getCount() const { return count; }
    // At most the capacity.
    void setCount(uint32_t n);
    uint32_t getCapacity() const { return static_cast<uint32_t>(indices.size()); }
    uint16_t getFlags() const { return flags; }
    void setFlags(uint16_t f) { flags = f; }
    // Taking the pointer counts as a change of the indices: writes through
    // it must come before the next `getReach`.
    uint32_t* getIndices()
    {
        reach.reset();
        return indices.data();
    }
    const uint32_t* getIndices() const { return indices.data(); }
    // One past the largest index in use (0 for an empty batch): the vertices
    // that the arrays it draws from must hold. Kept until the indices change.
    uint64_t getReach() const;

    // Grows the index array to n entries, keeping the indices in use; never shrinks.
    void reserve(uint32_t n);
    // Appends an index, doubling the capacity when full; returns its position.
    uint32_t add(uint32_t index);

    const Core::Ref<Shader>& getShader() const { return shader; }
    void setShader(Core::Ref<Shader> s) { shader = std::move(s); }

    // Byte offset of the batch in the mesh's element buffer; not owned.
    uintptr_t getBufferOffset() const { return bufferOffset; }
    void setBufferOffset(uintptr_t offset) { bufferOffset = offset; }

    // Applies the material, draws the triangles, restores the state. A batch
    // without a material draws with the state as it is. GL reads the arrays
    // without bounds checks: the caller first makes sure that the indices
    // (`getReach`, or what the element buffer holds) lie within the
    // vertices of the bound arrays.
    void draw(Renderer* renderer) const;

private:
    Core::Ref<Shader> shader;
    uint16_t flags = 0;
    uint32_t count = 0;
    uintptr_t bufferOffset = 0;
    std::vector<uint32_t> indices; // capacity entries
    mutable std::optional<uint64_t> reach;
};

} // namespace Rend

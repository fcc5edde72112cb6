/*
 * Keeps a growable index array with a separate count of the indices in use. It caches the largest
 * index plus one, and setCount, add and the writable pointer clear that cache so that getReach
 * recomputes it. `draw` applies the batch's shader, issues one triangle draw from the array or
 * from a buffer offset, and restores the shader.
 */
#include "render/IndexBatch.h"

#include <GL/glew.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Rend {

void IndexBatch::setCount(uint32_t n)
{
    count = std::min(n, getCapacity());
    reach.reset();
}

void IndexBatch::reserve(uint32_t n)
{
    if (n > getCapacity())
        indices.resize(n);
}

uint32_t IndexBatch::add(uint32_t index)
{
    if (count >= getCapacity()) {
        // An empty batch starts with room for one index.
        const uint32_t capacity = getCapacity();
        if (capacity == std::numeric_limits<uint32_t>::max())
            throw std::length_error("index batch full");
        // A capacity of 0 grows to 1, and 3 grows to 6. Near the 32-bit limit the doubled size is
        // clamped to the maximum.
        const uint64_t doubled = std::max<uint64_t>(1, uint64_t(capacity) * 2);
        reserve(static_cast<uint32_t>(std::min<uint64_t>(doubled, std::numeric_limits<uint32_t>::max())));
    }
    indices[count] = index;
    reach.reset();
    return count++;
}

uint64_t IndexBatch::getReach() const
{
    if (!reach) {
        const auto first = indices.begin();
        const auto last = first + count;
        // For the indices {4, 9, 2} the reach is 10.
        reach = first == last ? 0 : uint64_t{*std::max_element(first, last)} + 1;
    }
    return *reach;
}

void IndexBatch::draw(Renderer* renderer) const
{
    if (shader)
        shader->apply(renderer);
    // With FromBuffer set, the offset goes in the pointer argument, which GL reads as a byte
    // offset into the bound element buffer.
    const void* source = (flags & FromBuffer) ? reinterpret_cast<const void*>(bufferOffset)
                                              : static_cast<const void*>(indices.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, source);
    if (shader)
        shader->restore(renderer);
}

} // namespace Rend

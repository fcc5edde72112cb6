// A mesh's GL side: one interleaved vertex buffer and one element buffer
// shared by the batches, or the vertex and tangent records as client arrays.
#include "scene/Mesh.h"

#include "render/Extensions.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

namespace SG {

namespace {

// Read from the extension table on each call, so the guards follow the current context's
// capabilities.
bool haveBuffers() { return Rend::extensions().ARB_vertex_buffer_object; }
bool haveMultitexture() { return Rend::extensions().ARB_multitexture; }

// Zero never names a buffer, and glIsBuffer rejects names the current context does not hold, so
// bind can tell that buffers were lost.
bool isBuffer(uint32_t name) { return name != 0 && glIsBufferARB(name) == GL_TRUE; }

// Without multitexture there is only one client unit, so no unit is selected.
void clientUnit(GLenum unit)
{
    if (haveMultitexture())
        glClientActiveTextureARB(unit);
}

// While a buffer is bound, GL takes array pointers as byte offsets into it.
const void* byteOffset(uint32_t bytes) { return reinterpret_cast<const void*>(uintptr_t(bytes)); }

// An error left pending by earlier GL work must not be taken for the upload's.
void drainErrors()
{
    // The loop stops after 64 reads, so it ends even if errors keep being reported.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

unsigned glError(unsigned) { return glGetError(); }

} // namespace

// Defaults to glGetError; tests replace the pointer to simulate a failed upload.
unsigned (*Mesh::uploadError)(unsigned target) = glError;

void Mesh::deleteVertexBuffer()
{
    if (!haveBuffers() || vertexBuffer == 0)
        return;
    // The name may already be gone after a context loss; the field is cleared either way so it is
    // not deleted twice.
    if (isBuffer(vertexBuffer))
        glDeleteBuffersARB(1, &vertexBuffer);
    vertexBuffer = 0;
}

void Mesh::createVertexBuffer()
{
    if (!haveBuffers())
        return;
    deleteVertexBuffer();
    glGenBuffersARB(1, &vertexBuffer);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);

    // Position, then normal, texture coordinate and tangent as the flags select.
    const bool withTangents = flags & Tangents;
    // With Normals, TexCoords and Tangents set, the offsets come out as 0, 12, 24 and 32 with
    // stride 44; the slots follow the same order that bind reads them in.
    int slot = 0;
    stride = 0;
    auto attribute = [&](uint32_t bytes) {
        attributeOffsets[slot++] = stride;
        stride += bytes;
    };
    attribute(12);
    if (flags & Normals)
        attribute(12);
    if (flags & TexCoords)
        attribute(8);
    if (withTangents)
        attribute(12);

    // The block is packed in the order of the offsets above, stride / 4 floats per vertex.
    const size_t floatsPerVertex = stride / 4;
    std::vector<float> block(vertices.size() * floatsPerVertex);
    float* out = block.data();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        auto put = [&](const float* values, int n) { out = std::copy_n(values, n, out); };
        put(&v.position.x, 3);
        if (flags & Normals)
            put(&v.normal.x, 3);
        if (flags & TexCoords)
            put(&v.texCoord.x, 2);
        if (withTangents) {
            // Vertices added after the tangents were built have none.
            const Math::Vector3 tangent = i < tangents.size() ? tangents[i].tangent : Math::Vector3{};
            put(&tangent.x, 3);
        }
    }
    drainErrors();
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(block.size() * sizeof(float)), block.data(),
        GL_STATIC_DRAW_ARB);
    bufferedVertices = vertices.size();
    // On out of memory the Buffers flag is dropped so bind stops recreating buffers, and the index
    // buffer goes too, because bind uses buffers only when both exist.
    if (uploadError(GL_ARRAY_BUFFER_ARB) == GL_OUT_OF_MEMORY) {
        flags &= ~Buffers;
        glDeleteBuffersARB(1, &vertexBuffer);
        vertexBuffer = 0;
        // The batches draw from client memory with the vertices.
        deleteIndexBuffer();
    }
    // Unbound so that later client-memory pointers are not taken as offsets into this buffer.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void Mesh::createIndexBuffer()
{
    if (!haveBuffers())
        return;
    deleteIndexBuffer();
    glGenBuffersARB(1, &indexBuffer);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);

    size_t total = 0;
    uint64_t reach = 0;
    for (Rend::IndexBatch& batch : batches) {
        // Offsets are in bytes, four per index, with batches laid end to end in batch order;
        // counts 6 and 9 give offsets 0 and 24 and a total of 15.
        batch.setBufferOffset(4 * total);
        total += batch.getCount();
        reach = std::max(reach, batch.getReach());
    }
    std::vector<uint32_t> block(total);
    for (Rend::IndexBatch& batch : batches) {
        // FromBuffer is set before the upload and cleared again if it fails, so a batch reads the
        // element buffer only while one holds its indices.
        batch.setFlags(batch.getFlags() | Rend::IndexBatch::FromBuffer);
        std::copy_n(std::as_const(batch).getIndices(), batch.getCount(), block.data() + batch.getBufferOffset() / 4);
    }
    drainErrors();
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(total * 4), block.data(),
        GL_STATIC_DRAW_ARB);
    bufferedIndices = total;
    // The largest index in the element buffer, checked in batchesFit against the vertex count
    // uploaded.
    bufferedReach = reach;
    if (uploadError(GL_ELEMENT_ARRAY_BUFFER_ARB) == GL_OUT_OF_MEMORY) {
        for (Rend::IndexBatch& batch : batches)
            batch.setFlags(batch.getFlags() & ~Rend::IndexBatch::FromBuffer);
        glDeleteBuffersARB(1, &indexBuffer);
        indexBuffer = 0;
    }
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

void Mesh::deleteIndexBuffer()
{
    if (!haveBuffers() || indexBuffer == 0)
        return;
    if (isBuffer(indexBuffer))
        glDeleteBuffersARB(1, &indexBuffer);
    indexBuffer = 0;
    // The batches fall back to their own index arrays.
    for (Rend::IndexBatch& batch : batches)
        batch.setFlags(batch.getFlags() & ~Rend::IndexBatch::FromBuffer);
}

void Mesh::createBuffers()
{
    if (!(flags & ClientMemory))
        return;
    // The index buffer is made first because a failed vertex upload deletes it; in the other order
    // a failed vertex upload would leave an index buffer with no vertex buffer.
    createIndexBuffer();
    createVertexBuffer();
    flags = (flags & ~ClientMemory) | Buffers;
}

void Mesh::releaseBuffers()
{
    if (!(flags & Buffers))
        return;
    deleteIndexBuffer();
    deleteVertexBuffer();
    flags = (flags & ~Buffers) | ClientMemory;
}

bool Mesh::batchesFit(bool fromBuffers) const
{
    for (const Rend::IndexBatch& batch : batches) {
        // A batch that reads the element buffer has its offset there, one
        // that does not has its own array: either read in the other place
        // would be a wild read.
        if (((batch.getFlags() & Rend::IndexBatch::FromBuffer) != 0) != fromBuffers)
            return false;
        // From buffers, the offset must fall on a whole index and the range must lie within the
        // upload: offset 24 with count 9 needs at least 15 buffered indices. From client memory,
        // the batch's reach must not exceed the vertex count.
        const bool fits = fromBuffers ? batch.getBufferOffset() / 4 + batch.getCount() <= bufferedIndices &&
                                            batch.getBufferOffset() % 4 == 0
                                      : batch.getReach() <= vertices.size();
        if (!fits)
            return false;
    }
    // The element buffer's largest index must also lie inside the vertices that were uploaded.
    return !fromBuffers || bufferedReach <= bufferedVertices;
}

bool Mesh::bind()
{
    const bool buffers = haveBuffers();
    // Made at the first draw, and again when the context lost them.
    if ((flags & Buffers) && buffers) {
        // Only a missing buffer is remade; Buffers is checked again because a failed vertex upload
        // clears it.
        if (!isBuffer(vertexBuffer))
            createVertexBuffer();
        if ((flags & Buffers) && !isBuffer(indexBuffer))
            createIndexBuffer();
    }
    // Buffers are used only when both exist; otherwise drawing falls through to client memory.
    if (buffers && isBuffer(vertexBuffer) && isBuffer(indexBuffer)) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
        int slot = 0;
        glVertexPointer(3, GL_FLOAT, stride, byteOffset(attributeOffsets[slot++]));
        glEnableClientState(GL_VERTEX_ARRAY);
        if (flags & Normals) {
            glNormalPointer(GL_FLOAT, stride, byteOffset(attributeOffsets[slot++]));
            glEnableClientState(GL_NORMAL_ARRAY);
        }
        if (flags & TexCoords) {
            clientUnit(GL_TEXTURE0_ARB);
            glTexCoordPointer(2, GL_FLOAT, stride, byteOffset(attributeOffsets[slot++]));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        // Tangents travel as three-component texture coordinates on unit 1, so they need
        // multitexture.
        if ((flags & Tangents) && haveMultitexture()) {
            clientUnit(GL_TEXTURE1_ARB);
            glTexCoordPointer(3, GL_FLOAT, stride, byteOffset(attributeOffsets[slot++]));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        // Bound so that the batches' byte offsets resolve inside this element buffer.
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
        return batchesFit(true);
    }

    // Client memory: the batches must draw from their own index arrays.
    if (indexBuffer != 0)
        deleteIndexBuffer();
    // Without vertices there is nothing to point the arrays at.
    if (vertices.empty())
        return false;
    // These pointers address the vertex vector directly, so vertices must not be added between
    // bind and drawing, or the vector may move.
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &vertices[0].position);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (flags & Normals) {
        glNormalPointer(GL_FLOAT, sizeof(Vertex), &vertices[0].normal);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (flags & TexCoords) {
        clientUnit(GL_TEXTURE0_ARB);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].texCoord);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // A table shorter than the vertices (vertices added later) is not bound:
    // GL would read past its end.
    if ((flags & Tangents) && haveMultitexture() && tangents.size() >= vertices.size()) {
        clientUnit(GL_TEXTURE1_ARB);
        glTexCoordPointer(3, GL_FLOAT, sizeof(Tangent), tangents.data());
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Unit 0 is made active again so later texture-coordinate calls reach the first unit.
        clientUnit(GL_TEXTURE0_ARB);
    }
    return batchesFit(false);
}

void Mesh::unbind()
{
    // The buffer targets are reset only when a vertex buffer was made, so client-memory drawing
    // issues no buffer calls.
    if (vertexBuffer != 0 && haveBuffers()) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        if (indexBuffer != 0)
            glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    if (flags & Normals)
        glDisableClientState(GL_NORMAL_ARRAY);
    if (flags & TexCoords) {
        clientUnit(GL_TEXTURE0_ARB);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Array state is turned off on unit 1 and unit 0 is then selected again, the same order the
    // client-memory path of bind leaves.
    if (flags & Tangents) {
        clientUnit(GL_TEXTURE1_ARB);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        clientUnit(GL_TEXTURE0_ARB);
    }
}

} // namespace SG

/*
 * Converts an emitter's parameters between their fields and the fixed 124-byte block stored on
 * file. One template pairs every float field with its byte offset, so reading and writing share a
 * single offset table. Reading loads the whole block from the stream and then copies each field
 * out; writing zero-fills a block, copies each field in and emits it in one piece. The flags word
 * and the single byte at offset 16 sit outside the float walk and are handled by their own
 * offsets.
 */
#include "scene/Particle.h"

#include "core/Stream.h"

#include <cstring>

namespace SG {

namespace {

using Block = std::array<char, ParticleEmitterProps::kBlockSize>;

// Hands every float field with its offset in the block to `visit`.
template <class Props, class Visit>
void visitFloats(Props& p, Visit visit)
{
    visit(4, p.rate);
    visit(8, p.pending);
    visit(20, p.lifeMean);
    visit(24, p.lifeVariation);
    visit(28, p.massMean);
    visit(32, p.massVariation);
    visit(36, p.speedBase);
    visit(40, p.speedVariation);
    visit(44, p.sizeMean);
    visit(48, p.sizeVariation);
    visit(52, p.intensityMean);
    visit(56, p.intensityVariation);
    visit(60, p.intensityDecay);
    visit(64, p.sizeChange);
    // The colour arrays are adjacent: mean channels at 68, 72, 76 and 80, variation channels at 84
    // through 96.
    for (int c = 0; c < 4; ++c) {
        visit(68 + 4 * c, p.colorMean[c]);
        visit(84 + 4 * c, p.colorVariation[c]);
    }
    visit(100, p.spread);
    visit(104, p.baseVelocity.x);
    visit(108, p.baseVelocity.y);
    visit(112, p.baseVelocity.z);
    visit(116, p.upperLimit);
    // The lower limit takes bytes 120 to 123, so the last float ends exactly at kBlockSize (124).
    visit(120, p.lowerLimit);
}

constexpr int kFlagsOffset = 12;
constexpr int kUnusedOffset = 16;

} // namespace

void ParticleEmitterProps::read(std::istream& in)
{
    Block block;
    // A short read throws before any field is assigned, so the props keep their old values.
    if (!in.read(block.data(), kBlockSize))
        Core::throwUnexpectedEnd();
    // The bytes are copied as they lie, so the file's byte order is the machine's.
    visitFloats(*this, [&](int offset, float& field) { std::memcpy(&field, &block[offset], 4); });
    std::memcpy(&flags, &block[kFlagsOffset], 4);
    unused = static_cast<uint8_t>(block[kUnusedOffset]);
}

void ParticleEmitterProps::write(std::ostream& out) const
{
    // Value-initialised so that bytes 0 to 3 and 17 to 19, which no field fills, go out as zeros.
    Block block{};
    visitFloats(*this, [&](int offset, const float& field) { std::memcpy(&block[offset], &field, 4); });
    std::memcpy(&block[kFlagsOffset], &flags, 4);
    block[kUnusedOffset] = static_cast<char>(unused);
    out.write(block.data(), kBlockSize);
}

} // namespace SG

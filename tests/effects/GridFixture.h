#pragma once
// What the texture-grid tests without a display share: a texture named "t"
// in the library (never bound), stored variables that differ from the
// registered ones, and a count of the generator's draws.
#include "core/EnumVariable.h"
#include "core/StringVariable.h"
#include "effects/Node.h"
#include "math/Random.h"
#include "render/InternalTexture.h"
#include "render/TextureLibrary.h"
#include "GridModels.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace GridTest {

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::Ref<Rend::InternalTexture> texture(new Rend::InternalTexture);
        texture->setName("t");
        Rend::TextureLibrary::instance().add(texture);
    }
    void TearDown() override { Rend::TextureLibrary::destroy(); }
};

// Replaces the enumeration under the key by a stored one with a single item
// of that value, as an archive may carry.
inline void storedChoice(EFX::Node& node, const std::string& key, int32_t value)
{
    Core::Ref<Core::EnumVariable> choice(new Core::EnumVariable);
    choice->addEnumerator("stored", value);
    node.addVariable(key, choice, "stored");
}

// Replaces the variable under the key by a string variable.
inline void otherKind(EFX::Node& node, const std::string& key)
{
    Core::Ref<Core::StringVariable> text(new Core::StringVariable);
    text->setValue("12");
    node.addVariable(key, text, "another kind");
}

// The number of values drawn from the generator since it was seeded with
// `seed` (at most 2^22); -1 when none fits. Draws four more to tell.
inline int drawsSince(uint32_t seed)
{
    std::array<int32_t, 4> next{};
    for (int32_t& v : next)
        v = Math::random();
    GridModel::Lcg lcg{seed};
    std::array<int32_t, 4> window{};
    for (int32_t& v : window)
        v = lcg.next();
    for (int k = 0; k <= (1 << 22); ++k) {
        if (window == next)
            return k;
        std::copy(window.begin() + 1, window.end(), window.begin());
        window.back() = lcg.next();
    }
    return -1;
}

// True when both are the same bits, or both are NaN.
inline bool same(float a, float b)
{
    return GridModel::bits(a) == GridModel::bits(b) || (a != a && b != b);
}

template <class V>
::testing::AssertionResult sameGrid(const std::vector<V>& got, const std::vector<GridModel::Vec2>& want)
{
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " entries, expected " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (!same(got[i].x, want[i].x) || !same(got[i].y, want[i].y))
            return ::testing::AssertionFailure() << "entry " << i << ": (" << got[i].x << ", " << got[i].y
                                                 << ") expected (" << want[i].x << ", " << want[i].y << ")";
    return ::testing::AssertionSuccess();
}

} // namespace GridTest

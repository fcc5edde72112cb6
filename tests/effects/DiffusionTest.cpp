// The diffusion effect without a display: every type's coordinates against
// the model, bit for bit, and the grid sizes that a demo's Resolution gives.
#include "GridFixture.h"
#include "effects/DiffusionEffect.h"
#include "examples/Parameters.h"
#include "support/Floats.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

using Core::Ref;
using GridTest::sameGrid;

using TestSupport::kNaN;
using TestSupport::kInf;

class DiffusionTest : public GridTest::GridFixture {
protected:
    Ref<EFX::DiffusionEffect> effect{new EFX::DiffusionEffect};
};

TEST_F(DiffusionTest, EveryTypeAtEveryResolutionEqualsTheModel)
{
    // Factors that are not powers of two catch a change of grouping.
    const float scales[][2] = {{1.0f, 1.0f}, {0.0f, 0.0f}, {0.5f, 2.0f}, {0.7f, -1.3f}, {kInf, kNaN}};
    Example::setString(*effect, "Texture", "t");
    for (int32_t n : {1, 2, 3, 16}) {
        Example::setInteger(*effect, "Resolution", n);
        // 11 and -1 lie outside the list and act as "(none)".
        for (int32_t type = -1; type <= 11; ++type) {
            GridTest::storedChoice(*effect, "Type", type);
            for (const auto& s : scales) {
                Example::setVector2(*effect, "Scale", s[0], s[1]);
                effect->displace(0.0f);
                EXPECT_TRUE(sameGrid(effect->getGrid(), GridModel::diffusionColumns(type, n, s[0], s[1])))
                    << "type " << type << " at resolution " << n << ", scale " << s[0] << ", " << s[1];
            }
        }
    }
}

TEST_F(DiffusionTest, TheTypeListSelectsTheFormulaAtTheFramesTime)
{
    Example::setInteger(*effect, "Resolution", 4);
    Example::setChoice(*effect, "Type", "wild z 1");
    effect->displace(0.0f);
    EXPECT_TRUE(sameGrid(effect->getGrid(), GridModel::diffusionColumns(9, 4, 1.0f, 1.0f)));
    // Scale animated: read at the time given.
    Example::animate<Core::Vector2Variable>(*effect, "Scale", "time", 1);
    effect->displace(2.0f);
    EXPECT_TRUE(sameGrid(effect->getGrid(), GridModel::diffusionColumns(9, 4, 1.0f, 3.0f)));
    // Type 4 on a 1 x 1 grid divides by nothing: the regular grid.
    Example::setChoice(*effect, "Type", "circle center");
    Example::setInteger(*effect, "Resolution", 1);
    effect->displace(0.0f);
    EXPECT_TRUE(sameGrid(effect->getGrid(), GridModel::diffusionColumns(0, 1, 1.0f, 1.0f)));
}

TEST_F(DiffusionTest, ResolutionSizesTheGrid)
{
    const struct {
        int32_t resolution;
        size_t entries; // with `fails`, none
        bool fails;
    } cases[] = {
        {16, 289, false},
        {0, 1, false},   // a grid that is never displaced or drawn
        {-1, 0, false},
        {-2, 0, false},  // a negative size: no grid at all
        {std::numeric_limits<int32_t>::min(), 0, false},
        {1023, 1u << 20, false},
        {1024, 0, true},
        {1 << 30, 0, true},
    };
    effect->setName("swirl");
    for (const auto& c : cases) {
        auto& resolution = Example::variable<Core::IntegerVariable>(*effect, "Resolution");
        resolution.setNotify(0);
        resolution.setValue(c.resolution);
        if (c.fails) {
            try {
                effect->prepare();
                ADD_FAILURE() << c.resolution << " was accepted";
            } catch (const std::runtime_error& e) {
                const std::string text = e.what();
                EXPECT_EQ(text.find("EFX::DiffusionEffect \"swirl\": Resolution " + std::to_string(c.resolution) +
                                    " gives "),
                          0u) << text;
                EXPECT_NE(text.find("grid vertices, more than the limit of 1048576"), std::string::npos) << text;
            }
            continue;
        }
        effect->prepare();
        EXPECT_EQ(effect->getGrid().size(), c.entries) << c.resolution;
        effect->displace(0.0f); // nothing to do, or the whole grid; never beyond it
    }
}

TEST_F(DiffusionTest, UnprepareDropsTheGridAndAnotherKindCountsAsMissing)
{
    effect->prepare();
    EXPECT_EQ(effect->getGrid().size(), 289u);
    effect->unprepare();
    EXPECT_TRUE(effect->getGrid().empty());
    effect->displace(0.0f);
    EXPECT_TRUE(effect->getGrid().empty());

    // Each key under a string variable: its default holds.
    for (const char* key : {"Resolution", "Type", "Scale"})
        GridTest::otherKind(*effect, key);
    effect->prepare();
    effect->displace(0.0f);
    EXPECT_EQ(effect->getResolution(), 16);
    EXPECT_TRUE(sameGrid(effect->getGrid(), GridModel::diffusionColumns(0, 16, 1.0f, 1.0f)));
}

} // namespace

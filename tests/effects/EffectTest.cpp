// The effect base and the effect classes without a GL context: registration,
// the constructors' parameters that the life cycle relies on, preparation at
// time 0 and the notify flags.
#include "EffectTable.h"
#include "core/CreatorRegistry.h"
#include "core/EnumVariable.h"
#include "core/ObjectIO.h"
#include "core/StringVariable.h"
#include "effects/CopyTextureEffect.h"
#include "effects/EffectCreators.h"
#include "effects/ImageEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/Sequence.h"
#include "effects/TextEffect.h"
#include "effects/Track.h"
#include "effects/TrackResource.h"
#include "math/Envelope.h"
#include "math/MathCreators.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Core::Ref;

// Each test runs under the fixture EffectTable::RegisteredEffects. The first round of the registry
// test expects every name to be creatable before registerCreators is called, so the names must
// already be registered when the test body starts.
class EffectTest : public EffectTable::RegisteredEffects {};

// Checks the registry in both directions: the name must create an object whose dynamic type is T,
// and typeid(T) must map back to the same name.
template <class T>
void expectCreated(const char* name)
{
    auto object = Core::CreatorRegistry::instance().create(name);
    EXPECT_TRUE(Core::dynamicCast<T>(object)) << name;
    EXPECT_EQ(Core::CreatorRegistry::instance().nameOf(typeid(T)), name);
}

TEST_F(EffectTest, RegistryCreatesEveryClassByItsName)
{
    for (int round = 0; round < 2; ++round) { // a second registration replaces the first
        expectCreated<EFX::Track>("Track");
        expectCreated<EFX::Sequence>("Sequence");
        expectCreated<EFX::ImageEffect>("ImageEffect");
        expectCreated<EFX::TextEffect>("TextEffect");
        expectCreated<EFX::RenderTargetEffect>("RenderTargetEffect");
        expectCreated<EFX::CopyTextureEffect>("CopyTextureEffect");
        expectCreated<EFX::TrackResource>("TrackResource");
        // Registering again at the end of round 0 makes round 1 repeat every lookup against the
        // re-registered table, where each name must still give one class.
        EFX::registerCreators();
    }
    // For the base names "Effect" and "Node", create must give an empty result rather than an
    // object.
    EXPECT_FALSE(Core::CreatorRegistry::instance().create("Effect"));
    EXPECT_FALSE(Core::CreatorRegistry::instance().create("Node"));
}

TEST_F(EffectTest, EffectsRoundTripThroughTheRegistry)
{
    // The effects are held as Node refs, so write and read go through the polymorphic path, and
    // read<Node> has to rebuild the same dynamic type.
    const Ref<EFX::Node> effects[] = {
        Ref<EFX::Node>(new EFX::ImageEffect),
        Ref<EFX::Node>(new EFX::TextEffect),
        Ref<EFX::Node>(new EFX::RenderTargetEffect),
        Ref<EFX::Node>(new EFX::CopyTextureEffect),
    };
    for (const auto& effect : effects) {
        // A non-default interval is set so that the start of 1.5 on the copy shows that the
        // interval was written and read back, not defaulted.
        effect->setInterval({1.5f, 2.5f});
        std::ostringstream first;
        Core::write(first, effect);
        std::istringstream in(first.str());
        auto copy = Core::read<EFX::Node>(in);
        EXPECT_EQ(typeid(*copy), typeid(*effect));
        EXPECT_EQ(copy->getInterval().getStart(), 1.5f);
        // Writing the copy again must give the same bytes as the first write, so nothing is lost
        // or changed on the round trip.
        std::ostringstream second;
        Core::write(second, copy);
        EXPECT_EQ(second.str(), first.str());
    }
}

// Holds the three flag bytes of a variable, in the order of getFlag1, isNotify and getFlag3.
struct DrawModeFlags {
    uint8_t flag1;
    uint8_t notify;
    uint8_t flag3;
};

// Looks up "DrawMode" with no null check, so every effect passed in must register a variable under
// that key.
DrawModeFlags drawModeFlags(EFX::Node& effect)
{
    auto mode = effect.find("DrawMode");
    return {mode->getFlag1(), mode->isNotify(), mode->getFlag3()};
}

TEST_F(EffectTest, DrawModeStartsAsSrcOverAndIsStoredByPrepare)
{
    EFX::RenderTargetEffect plain; // keeps the base's flags
    const auto base = drawModeFlags(plain);
    EXPECT_EQ(base.flag1, 1);
    EXPECT_EQ(base.notify, 0);
    EXPECT_EQ(base.flag3, 1);

    // ImageEffect changes the base's flags to 1, 1, 0: notify is on and flag3 is off.
    EFX::ImageEffect image;
    const auto flags = drawModeFlags(image);
    EXPECT_EQ(flags.flag1, 1);
    EXPECT_EQ(flags.notify, 1);
    EXPECT_EQ(flags.flag3, 0);
    // At time 0 the mode evaluates to the enumerator "src over", whose value is 1.
    Core::EnumValue mode;
    image.getValue("DrawMode", 0.0f, &mode);
    EXPECT_EQ(mode.name, "src over");
    EXPECT_EQ(mode.value, 1);
    auto modes = Core::dynamicCast<Core::EnumVariable>(image.find("DrawMode"));
    // There are 27 enumerators, at indices 0 to 26, and the last one is "exclusion".
    ASSERT_EQ(modes->getEnumerators().size(), 27u);
    EXPECT_EQ(modes->getEnumerators()[26].first, "exclusion");
    EXPECT_EQ(image.getDrawMode(), 0); // until prepare

    // prepare copies the evaluated value 1 into the field that getDrawMode reads.
    image.prepare();
    EXPECT_EQ(image.getDrawMode(), 1);
    modes->setValue("difference"); // notify: re-prepared at once
    EXPECT_EQ(image.getDrawMode(), 25);

    // An envelope on the mode counts at time 0 only.
    Ref<Math::Envelope> envelope(new Math::Envelope);
    // With the envelope set, prepare evaluates the mode at time 0 and stores 9. updateAll(10) must
    // leave the stored mode at 9.
    envelope->addKey(Math::Envelope::makeLinearKey(9.0f, 0.0f));
    envelope->addKey(Math::Envelope::makeLinearKey(20.0f, 10.0f));
    modes->setEnvelope(envelope);
    image.prepare();
    EXPECT_EQ(image.getDrawMode(), 9);
    image.updateAll(10.0f);
    EXPECT_EQ(image.getDrawMode(), 9);
}

TEST_F(EffectTest, TextTakesItsDrawModeAtOnce)
{
    EFX::TextEffect text;
    // prepare is never called on text. The setValue alone must bring getDrawMode to 6.
    Core::dynamicCast<Core::EnumVariable>(text.find("DrawMode"))->setValue("screen");
    EXPECT_EQ(text.getDrawMode(), 6);
}

TEST_F(EffectTest, RenderTargetDefaultsToClearingTheScreensDepth)
{
    EFX::RenderTargetEffect effect;
    Core::IntegerValue mask;
    effect.getValue("ClearMask", 0.0f, &mask);
    EXPECT_EQ(mask.value, 2); // "depth"
    Core::StringValue name;
    effect.getValue("RenderTarget", 0.0f, &name);
    EXPECT_EQ(name.value, "screen");
    // The target name variable has notify and flag1 both set to 1.
    auto target = Core::dynamicCast<Core::StringVariable>(effect.find("RenderTarget"));
    EXPECT_EQ(target->isNotify(), 1);
    EXPECT_EQ(target->getFlag1(), 1);
}

} // namespace

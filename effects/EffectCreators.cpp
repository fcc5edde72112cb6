/*
 * Registers the effect tree's archive classes with the registry's single instance, each under a
 * name string: the track, the sequence, the track resource and the effect classes.
 */
#include "effects/EffectCreators.h"

#include "core/CreatorRegistry.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/BlendEffect.h"
#include "effects/BlocksEffect.h"
#include "effects/BlurEffect.h"
#include "effects/BoxBlurEffect.h"
#include "effects/CopyTextureEffect.h"
#include "effects/CreationQuadsEffect.h"
#include "effects/CreationRaysEffect.h"
#include "effects/DeformerEffect.h"
#include "effects/DiffusionEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DistortEffect.h"
#include "effects/DitherEffect.h"
#include "effects/FilterEffect.h"
#include "effects/GlowEffect.h"
#include "effects/ImageEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/NoiseEffect.h"
#include "effects/PixelateEffect.h"
#include "effects/PosterizeEffect.h"
#include "effects/RadialBlurEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/SceneEffect.h"
#include "effects/Sequence.h"
#include "effects/SpiralBlurEffect.h"
#include "effects/SplineBrushEffect.h"
#include "effects/TentacleEffect.h"
#include "effects/TextEffect.h"
#include "effects/TonemappingEffect.h"
#include "effects/Track.h"
#include "effects/TrackResource.h"
#include "effects/TunnelEffect.h"

namespace EFX {

// Each string is spelled exactly like the class it goes with, and it is the key the registry holds
// that class under. Changing a string changes the key for that class and leaves the class itself
// as it is.
void registerCreators()
{
    // All 32 registrations go to this one instance. Calling the function again registers every
    // name a second time, with whatever the registry does on a duplicate name.
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    // Nodes that are not effects are registered here as well: Track and Sequence come first, and
    // TrackResource comes further down among the effects.
    registry.registerClass<Track>("Track");
    registry.registerClass<Sequence>("Sequence");
    registry.registerClass<ImageEffect>("ImageEffect");
    registry.registerClass<TextEffect>("TextEffect");
    registry.registerClass<RenderTargetEffect>("RenderTargetEffect");
    registry.registerClass<BoxBlurEffect>("BoxBlurEffect");
    registry.registerClass<CopyTextureEffect>("CopyTextureEffect");
    registry.registerClass<RadialBlurEffect>("RadialBlurEffect");
    registry.registerClass<SpiralBlurEffect>("SpiralBlurEffect");
    registry.registerClass<DiffusionEffect>("DiffusionEffect");
    registry.registerClass<CreationRaysEffect>("CreationRaysEffect");
    registry.registerClass<CreationQuadsEffect>("CreationQuadsEffect");
    registry.registerClass<BlocksEffect>("BlocksEffect");
    registry.registerClass<DistortEffect>("DistortEffect");
    registry.registerClass<BitmapExplosionEffect>("BitmapExplosionEffect");
    registry.registerClass<KnifeExplosionEffect>("KnifeExplosionEffect");
    registry.registerClass<SplineBrushEffect>("SplineBrushEffect");
    registry.registerClass<DeformerEffect>("DeformerEffect");
    registry.registerClass<TunnelEffect>("TunnelEffect");
    registry.registerClass<SceneEffect>("SceneEffect");
    registry.registerClass<TrackResource>("TrackResource");
    registry.registerClass<TentacleEffect>("TentacleEffect");
    registry.registerClass<BlurEffect>("BlurEffect");
    registry.registerClass<GlowEffect>("GlowEffect");
    registry.registerClass<DisplacementEffect>("DisplacementEffect");
    registry.registerClass<TonemappingEffect>("TonemappingEffect");
    registry.registerClass<PixelateEffect>("PixelateEffect");
    registry.registerClass<PosterizeEffect>("PosterizeEffect");
    registry.registerClass<FilterEffect>("FilterEffect");
    registry.registerClass<BlendEffect>("BlendEffect");
    registry.registerClass<NoiseEffect>("NoiseEffect");
    // A new effect class needs its header included above and a line here. Without that line the
    // registry has no entry under its name.
    registry.registerClass<DitherEffect>("DitherEffect");
}

} // namespace EFX

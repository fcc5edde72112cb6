#include "effects/EffectCreators.h"

#include "core/CreatorRegistry.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/BlendEffect.h"
#include "effects/BlocksEffect.h"
#include "effects/CopyTextureEffect.h"
#include "effects/CreationQuadsEffect.h"
#include "effects/CreationRaysEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DitherEffect.h"
#include "effects/FilterEffect.h"
#include "effects/ImageEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/NoiseEffect.h"
#include "effects/PixelateEffect.h"
#include "effects/PosterizeEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/Sequence.h"
#include "effects/SplineBrushEffect.h"
#include "effects/TentacleEffect.h"
#include "effects/TextEffect.h"
#include "effects/TonemappingEffect.h"
#include "effects/Track.h"
#include "effects/TrackResource.h"
#include "effects/TunnelEffect.h"

namespace EFX {

void registerCreators()
{
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    registry.registerClass<Track>("Track");
    registry.registerClass<Sequence>("Sequence");
    registry.registerClass<ImageEffect>("ImageEffect");
    registry.registerClass<TextEffect>("TextEffect");
    registry.registerClass<RenderTargetEffect>("RenderTargetEffect");
    registry.registerClass<CopyTextureEffect>("CopyTextureEffect");
    registry.registerClass<CreationRaysEffect>("CreationRaysEffect");
    registry.registerClass<CreationQuadsEffect>("CreationQuadsEffect");
    registry.registerClass<BlocksEffect>("BlocksEffect");
    registry.registerClass<BitmapExplosionEffect>("BitmapExplosionEffect");
    registry.registerClass<KnifeExplosionEffect>("KnifeExplosionEffect");
    registry.registerClass<SplineBrushEffect>("SplineBrushEffect");
    registry.registerClass<TunnelEffect>("TunnelEffect");
    registry.registerClass<TrackResource>("TrackResource");
    registry.registerClass<TentacleEffect>("TentacleEffect");
    registry.registerClass<DisplacementEffect>("DisplacementEffect");
    registry.registerClass<TonemappingEffect>("TonemappingEffect");
    registry.registerClass<PixelateEffect>("PixelateEffect");
    registry.registerClass<PosterizeEffect>("PosterizeEffect");
    registry.registerClass<FilterEffect>("FilterEffect");
    registry.registerClass<BlendEffect>("BlendEffect");
    registry.registerClass<NoiseEffect>("NoiseEffect");
    registry.registerClass<DitherEffect>("DitherEffect");
}

} // namespace EFX

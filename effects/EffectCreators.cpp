#include "effects/EffectCreators.h"

#include "core/CreatorRegistry.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/CopyTextureEffect.h"
#include "effects/ImageEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/Sequence.h"
#include "effects/SplineBrushEffect.h"
#include "effects/TextEffect.h"
#include "effects/Track.h"
#include "effects/TrackResource.h"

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
    registry.registerClass<BitmapExplosionEffect>("BitmapExplosionEffect");
    registry.registerClass<KnifeExplosionEffect>("KnifeExplosionEffect");
    registry.registerClass<SplineBrushEffect>("SplineBrushEffect");
    registry.registerClass<TrackResource>("TrackResource");
}

} // namespace EFX

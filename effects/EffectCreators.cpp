#include "effects/EffectCreators.h"

#include "core/CreatorRegistry.h"
#include "effects/CopyTextureEffect.h"
#include "effects/DeformerEffect.h"
#include "effects/DiffusionEffect.h"
#include "effects/DistortEffect.h"
#include "effects/ImageEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/Sequence.h"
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
    registry.registerClass<DiffusionEffect>("DiffusionEffect");
    registry.registerClass<DistortEffect>("DistortEffect");
    registry.registerClass<DeformerEffect>("DeformerEffect");
    registry.registerClass<TrackResource>("TrackResource");
}

} // namespace EFX

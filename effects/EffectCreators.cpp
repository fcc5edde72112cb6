#include "effects/EffectCreators.h"

#include "core/CreatorRegistry.h"
#include "effects/Sequence.h"
#include "effects/Track.h"
#include "effects/TrackResource.h"

namespace EFX {

void registerCreators()
{
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    registry.registerClass<Track>("Track");
    registry.registerClass<Sequence>("Sequence");
    registry.registerClass<TrackResource>("TrackResource");
}

} // namespace EFX

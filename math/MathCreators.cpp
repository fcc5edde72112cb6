/*
 * Pairs each maths type with the name string the registry stores for it. There is one call per
 * class, and the envelope, periodic, random and spectrum types are all registered in a single
 * pass. The name strings must stay as they are to match what archives already hold.
 */
#include "math/MathCreators.h"

#include "core/CreatorRegistry.h"
#include "math/Envelope.h"
#include "math/FFTFunction.h"
#include "math/PeriodicFunction.h"
#include "math/RandomFunction.h"
#include "math/VectorEnvelope.h"

namespace Math {

void registerCreators()
{
    // Every registration goes to the single shared registry returned by instance().
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    registry.registerClass<Envelope>("Envelope");
    registry.registerClass<Vector2Envelope>("Vector2Envelope");
    registry.registerClass<Vector3Envelope>("Vector3Envelope");
    registry.registerClass<Vector4Envelope>("Vector4Envelope");
    registry.registerClass<RandomFunction>("RandomFunction");
    registry.registerClass<SinusFunction>("SinusFunction");
    registry.registerClass<SawToothFunction>("SawToothFunction");
    registry.registerClass<InvSawToothFunction>("InvSawToothFunction");
    registry.registerClass<TriangleFunction>("TriangleFunction");
    registry.registerClass<QuadFunction>("QuadFunction");
    registry.registerClass<FFTFunction>("FFTFunction");
}

} // namespace Math

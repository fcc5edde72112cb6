#pragma once
// The scene benchmarks' animation: a transform controller whose "Position"
// and "Rotation" are envelopes of 16 TCB keys at 0, 1, ..., 15 s with values
// drawn from the generator in [-2, 2].
#include "core/VectorVariable.h"
#include "math/Envelope.h"
#include "math/VectorEnvelope.h"
#include "scene/TransformController.h"

#include <random>

namespace SceneBench {

constexpr int kKeys = 16;

inline Core::Ref<SG::TransformController> animatedController(std::mt19937& rng)
{
    Core::Ref<SG::TransformController> controller(new SG::TransformController);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (const char* key : {"Position", "Rotation"}) {
        Core::Ref<Math::Vector3Envelope> e(new Math::Vector3Envelope);
        for (size_t c = 0; c < 3; ++c)
            for (int k = 0; k < kKeys; ++k)
                e->getComponent(c)->addKey(Math::Envelope::makeKey(
                    Math::Envelope::TCB, value(rng), static_cast<float>(k), 0, 0, 0, 0, 0, 0, 0));
        Core::dynamicCast<Core::Vector3Variable>(controller->find(key))->setEnvelope(e);
    }
    return controller;
}

} // namespace SceneBench

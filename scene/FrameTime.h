#pragma once
// The seconds of the renderer's last timer step, by which particle systems
// and their emitters advance; 0 while there is no renderer.
#include "render/Renderer.h"

namespace SG {

inline float frameTime()
{
    Rend::Renderer* renderer = Rend::Renderer::current;
    return renderer ? static_cast<float>(renderer->getFrameTime()) : 0.0f;
}

} // namespace SG

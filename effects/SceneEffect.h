#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "scene/Scene.h"

namespace EFX {

// A 3-D scene of the scene library drawn at the track time plus an offset,
// through the scene's camera of that time.
class SceneEffect : public Effect {
public:
    SceneEffect();

    void prepare() override;
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;
    // Stores the bound scene's name (empty without one) before the record.
    void write(std::ostream& out) override;

private:
    Core::Ref<SG::Scene> scene;
};

} // namespace EFX

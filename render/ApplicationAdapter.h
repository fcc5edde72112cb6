#pragma once
// Base of the application class: every callback but `update` does nothing
// until the application overrides it.
#include "render/RendererWIN.h"

namespace Rend {

class ApplicationAdapter : public RendererWIN {
public:
    void load() override {}
    void unload() override {}
    void render() override {}
    void onMouseMove(int, int) override {}
    void onMouseDown(int, int, int) override {}
    void onMouseUp(int, int, int) override {}
    void onKeyDown(int) override {}
    void onKeyUp(int) override {}
    void onActivate() override {}
    void onDeactivate() override {}
    void onResize(int, int) override {}
};

} // namespace Rend

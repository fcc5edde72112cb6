#pragma once
#include "core/Ref.h"
#include "effects/Track.h"
#include "render/ApplicationAdapter.h"
#include "render/Font.h"

// The application: loads the demo archive from the working directory behind
// a progress bar, plays its music and drives its effect track by the music
// clock until the track's end or Escape.
class Kelvar : public Rend::ApplicationAdapter {
public:
    // Window: "Kelvar", 1024 x 768, 32-bit colour, fullscreen, continuous frames.
    Kelvar();
    ~Kelvar() override;

    void load() override;
    void unload() override;
    void update(float time) override;
    void render() override;
    void onKeyUp(int key) override;
    void onResize(int width, int height) override;

    const Core::Ref<EFX::Track>& getTrack() const { return track; }

protected:
    // A frame's work before the render walk: clear, whole-window viewport,
    // identity matrices, the renderer's default state.
    void beginFrame();
    // After the render walk: the error overlay, depth writes on, statistics reset.
    void endFrame();
    // The music's part of `unload`: the output stops and the sound device
    // closes. A host that loads archive after archive may keep the device.
    virtual void stopMusic();

private:
    void drawErrorOverlay();

    Core::Ref<EFX::Track> track;
    Core::Ref<Rend::Font> overlayFont;
    // Between the end of `load` and `unload`: the GL context is there to draw with.
    bool loaded = false;
};

// The overlay's text for a glGetError code: empty for no error, each text
// ending with one space.
const char* errorText(unsigned int code);

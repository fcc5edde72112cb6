#include "fuzz/ShowEntry.h"

#include "app/Kelvar.h"
#include "audio/Music.h"
#include "scene/MeshLibrary.h"
#include "scene/SceneLibrary.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace Fuzz {

namespace {

// The application with a small window, opened once; each input is loaded,
// drawn at the track's start and unloaded while the window, its context and
// the sound device stay. What an input gave the renderer goes with it, so
// that the next input starts as on a fresh window and a run frees what it
// allocates (libFuzzer runs every input that does not twice, the second time
// with a full leak scan).
class Show : public Kelvar {
public:
    Show()
    {
        Rend::WindowSettings settings = getSettings();
        settings.title = "Kelvar fuzz";
        settings.width = 160;
        settings.height = 120;
        settings.fullscreen = false;
        setSettings(settings);
        start();
        opened = true;
    }

    void play(const uint8_t* data, size_t size)
    {
        {
            std::ofstream out("demo.ppc", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        try {
            Kelvar::load();
            if (getTrack()) {
                const float start = getTrack()->getInterval().getStart();
                getTrack()->updateAll(start);
                beginFrame();
                getTrack()->renderAll(this, start);
                endFrame();
                Kelvar::swapBuffers();
            }
        } catch (const std::runtime_error&) {
        }
        unload();
    }

    // The loading bar is drawn after every archive object but not shown:
    // each showing is a round trip to the X server. The frame is shown.
    void swapBuffers() override {}

    // The scenes and the meshes they draw go while the context is current:
    // the next input must find none of them, nor their buffers. Nor the
    // programs, render targets and bindings the renderer took on.
    void unload() override
    {
        SG::SceneLibrary::instance().clear();
        SG::MeshLibrary::instance().clear();
        resetStates();
        Kelvar::unload();
        cleanup();
        defaultStates = makeDefaultStates();
        resetViewport();
    }

    // Opening the window loads nothing; inputs are loaded by `play`.
    void load() override
    {
        if (opened)
            Kelvar::load();
    }

protected:
    // The stream goes; the device stays open, since closing it waits for
    // its output to drain (about 70 ms).
    void stopMusic() override { Music::load(nullptr); }

private:
    bool opened = false;
};

} // namespace

void show(const uint8_t* data, size_t size)
{
    static Show* app = [] {
        // The archive is written anew for every input: in memory where there is a memory file system.
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        const auto dir = base / ("kelvar-fuzz-show-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        return new Show();
    }();
    app->play(data, size);
}

} // namespace Fuzz

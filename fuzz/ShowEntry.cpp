#include "fuzz/ShowEntry.h"

#include "app/Kelvar.h"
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
// drawn at the track's start and unloaded while the window stays.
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
            }
        } catch (const std::runtime_error&) {
        }
        unload();
    }

    // The scenes and the meshes they draw go while the context is current:
    // the next input must find none of them, nor their buffers.
    void unload() override
    {
        SG::SceneLibrary::instance().clear();
        SG::MeshLibrary::instance().clear();
        Kelvar::unload();
    }

    // Opening the window loads nothing; inputs are loaded by `play`.
    void load() override
    {
        if (opened)
            Kelvar::load();
    }

private:
    bool opened = false;
};

} // namespace

void show(const uint8_t* data, size_t size)
{
    static Show* app = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("kelvar-fuzz-show-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        return new Show();
    }();
    app->play(data, size);
}

} // namespace Fuzz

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
#include <system_error>

namespace Fuzz {

namespace {

// The application with a small window, opened once; each input is loaded,
// drawn at the track's start and unloaded while the window, its context and
// the sound device stay. What an input gave the renderer goes with it: the
// next input finds none of it, and an input frees what it allocates
// (libFuzzer runs one that does not a second time, then scans the whole heap
// for leaks).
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

    // The scenes and the meshes they draw go while the context is current,
    // and so do the programs, render targets and texture bindings the
    // renderer took on, unbound first so that GL deletes them at once.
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

// The process's own working directory, where each input is written as the
// archive: in memory where there is a memory file system. It goes when the
// process ends normally.
class WorkDirectory {
public:
    WorkDirectory()
    {
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        path = base / ("kelvar-fuzz-show-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
    }
    ~WorkDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

private:
    std::filesystem::path path;
};

} // namespace

void show(const uint8_t* data, size_t size)
{
    static const WorkDirectory directory;
    static Show* app = new Show();
    app->play(data, size);
}

} // namespace Fuzz

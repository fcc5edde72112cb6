#pragma once
// The application opened on an archive written by the test: the window and
// its context, the archive loaded by the application's own `load`, and the
// track updated and rendered at times the test chooses, with the pixels read
// back. Needs a display (the `gl` tests run under Xvfb).
#include "app/Kelvar.h"
#include "scene/MeshLibrary.h"
#include "scene/SceneLibrary.h"
#include "support/KeepDriverLoaded.h"
#include "support/TempDir.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

class TrackHarness : public Kelvar {
public:
    // Writes the archive as "demo.ppc" (or "demo.ppz") into a fresh
    // directory and loads it from there in a window of the given size.
    explicit TrackHarness(const std::string& archive, int width = 640, int height = 480,
        const std::string& fileName = "demo.ppc")
        : TrackHarness(std::map<std::string, std::string>{{fileName, archive}}, width, height)
    {
    }

    // The same with the files (name and bytes) that the directory holds.
    TrackHarness(const std::map<std::string, std::string>& files, int width, int height)
    {
        Rend::WindowSettings settings = getSettings();
        settings.title = "Kelvar harness";
        settings.width = width;
        settings.height = height;
        settings.fullscreen = false;
        setSettings(settings);
        for (const auto& [name, bytes] : files)
            dir.write(name, bytes);
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.dir());
        try {
            start();
        } catch (...) {
            std::filesystem::current_path(previous);
            throw;
        }
        std::filesystem::current_path(previous);
        keepDriverLoaded();
    }
    ~TrackHarness() override { close(); }

    // The scenes and the meshes they draw go while their context is
    // current, so that the next archive finds none of them (nor their buffers).
    void unload() override
    {
        SG::SceneLibrary::instance().clear();
        SG::MeshLibrary::instance().clear();
        Kelvar::unload();
    }

    // Every frame from now on lasts this many seconds for what steps by the
    // frame time (particle systems); until then the timer's own step.
    void setFrameTime(double seconds) { fixedFrameTime = seconds; }
    double getFrameTime() override { return fixedFrameTime ? *fixedFrameTime : Kelvar::getFrameTime(); }

    // One frame at the time: the update walk, then the frame with the render
    // walk, into the back buffer (not swapped). The frame's draw counters
    // are kept in `drawn`.
    void frame(float time)
    {
        if (getTrack())
            getTrack()->updateAll(time);
        beginFrame();
        if (getTrack())
            getTrack()->renderAll(this, time);
        drawn = getStatistics();
        endFrame();
    }

    // The draw counters of the last `frame`, taken before its end resets them.
    Rend::DrawStatistics drawn;

    // RGBA of the back buffer's pixel at (x, y), counted from the top left.
    std::array<uint8_t, 4> pixel(int x, int y) const
    {
        std::array<uint8_t, 4> p{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(x, getHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    // The whole back buffer, rows from the top.
    std::vector<uint8_t> pixels() const
    {
        const int w = getWidth();
        const int h = getHeight();
        std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<uint8_t> topDown(bottomUp.size());
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::copy_n(&bottomUp[(h - 1 - y) * row], row, &topDown[y * row]);
        return topDown;
    }

private:
    TempDir dir;
    std::optional<double> fixedFrameTime;
};

using Pixel = std::array<uint8_t, 4>;

// "r,g,b" of a pixel, for failure messages.
inline std::string describe(const Pixel& p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// The loaded track's n-th child as an effect of kind T.
template <class T>
T& child(TrackHarness& h, size_t n)
{
    return dynamic_cast<T&>(*h.getTrack()->getChildren().at(n));
}

} // namespace TestSupport

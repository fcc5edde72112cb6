#include "app/Kelvar.h"

#include "app/ReadProgress.h"
#include "audio/Music.h"
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/PPCFormat.h"
#include "core/ResourceReader.h"
#include "effects/EffectCreators.h"
#include "effects/TrackResource.h"
#include "image/ImageManager.h"
#include "math/MathCreators.h"
#include "math/Perlin.h"
#include "math/Random.h"

#include <GL/glew.h>

#include <chrono>
#include <fstream>

namespace {

// Taken while the program's statics are built, before `main`.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

uint32_t millisecondsSinceStart()
{
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// "demo.ppc" when it can be opened as a plain file, else "demo.ppz".
std::string archiveName()
{
    return std::ifstream("demo.ppc", std::ios::binary).is_open() ? "demo.ppc" : "demo.ppz";
}

bool isMusic(const std::string& name)
{
    return name.find(".mp3") != std::string::npos || name.find(".ogg") != std::string::npos;
}

} // namespace

Kelvar::Kelvar()
{
    Rend::WindowSettings settings;
    settings.title = "Kelvar";
    settings.width = 1024;
    settings.height = 768;
    settings.colorBits = 32;
    settings.fullscreen = true;
    settings.waitForMessages = false;
    setSettings(settings);
}

Kelvar::~Kelvar()
{
    track.reset();
}

void Kelvar::load()
{
    Core::CreatorRegistry::instance();
    Core::registerCoreCreators();
    Math::registerCreators();
    EFX::registerCreators();

    Math::seedRandom(millisecondsSinceStart());
    Math::Perlin::instance().init(0);

    Img::ImageManager::instance();
    Music::init();

    {
        Core::Ref<Core::PPCFormat> format(new Core::PPCFormat);
        format->setProgressCallbacks(new ReadProgress, nullptr);
        Core::Ref<Core::ResourceReaderPPC> reader(new Core::ResourceReaderPPC(format));
        reader->open(archiveName());

        // Every match replaces the one before: the last one plays.
        for (const Core::PPCFormat::Entry& entry : format->getEntries())
            if (isMusic(entry.name))
                Music::load(entry.resource);

        if (auto resource = Core::dynamicCast<EFX::TrackResource>(reader->getResource("track.efx"))) {
            track = resource->getTrack();
            if (track)
                track->prepareAll();
        }
    }

    Music::play();
    if (track)
        Music::seek(track->getInterval().getStart());
    loaded = true;
}

void Kelvar::unload()
{
    loaded = false;
    track.reset();
    Music::shutdown();
    Img::ImageManager::destroy();
    Math::Perlin::destroy();
    Core::CreatorRegistry::destroy();
}

void Kelvar::update(float)
{
    Music::update();
    if (!track) {
        close();
        return;
    }
    const float time = Music::getPosition();
    track->updateAll(time);
    // A time that is not a number never ends the show.
    if (track->getInterval().getEnd() <= time)
        close();
}

void Kelvar::render()
{
    // After `unload` the window and its context are gone.
    if (!loaded)
        return;
    beginFrame();
    // The position is read anew: it can be slightly later than the update walk's.
    if (track)
        track->renderAll(Rend::Renderer::current, Music::getPosition());
    endFrame();
}

void Kelvar::beginFrame()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    resetViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Kelvar::endFrame()
{
    glDepthMask(GL_TRUE);
}

void Kelvar::onKeyUp(int key)
{
    if (key == 27)
        close();
}

void Kelvar::onResize(int width, int height)
{
    glViewport(0, 0, width, height);
}

const char* errorText(unsigned int code)
{
    switch (code) {
    case GL_NO_ERROR:
        return "";
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM ";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE ";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION ";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW ";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW ";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY ";
    default:
        return "(Unknown Error Detected) ";
    }
}

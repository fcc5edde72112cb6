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
#include "render/FontLibrary.h"
#include "render/RendCreators.h"
#include "render/ShaderLibrary.h"
#include "render/TextureFormat.h"
#include "render/TextureLibrary.h"
#include "scene/MeshLibrary.h"
#include "scene/SceneCreators.h"
#include "scene/SceneLibrary.h"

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

// The overlay font outlives its library, which `unload` destroyed.
Kelvar::~Kelvar()
{
    overlayFont.reset();
    track.reset();
}

void Kelvar::load()
{
    Core::CreatorRegistry::instance();
    Core::registerCoreCreators();
    Math::registerCreators();
    SG::registerCreators();
    EFX::registerCreators();
    Rend::registerCreators();

    Math::seedRandom(millisecondsSinceStart());
    Math::Perlin::instance().init(0);

    Img::ImageManager::instance();
    Rend::FontLibrary::instance();
    Rend::TextureLibrary::instance();
    Rend::initPixelStore();
    Rend::ShaderLibrary::instance();
    // Kept until the process ends: a mesh released after the context is gone
    // would delete its GL buffers without one.
    SG::MeshLibrary::instance();
    SG::SceneLibrary::instance();
    Music::init();
    setClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    {
        Core::Ref<Core::PPCFormat> format(new Core::PPCFormat);
        format->setProgressCallbacks(new ReadProgress, nullptr);
        Core::Ref<Core::ResourceReaderPPC> reader(new Core::ResourceReaderPPC(format));
        reader->open(archiveName());

        // The first font resource of the archive; without one, no overlay.
        const auto& fonts = Rend::FontLibrary::instance().getFonts();
        if (!fonts.empty())
            overlayFont = fonts.front();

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
    stopMusic();
    Rend::ShaderLibrary::destroy();
    Rend::TextureLibrary::destroy();
    Rend::FontLibrary::destroy();
    Img::ImageManager::destroy();
    Math::Perlin::destroy();
    Core::CreatorRegistry::destroy();
}

void Kelvar::stopMusic() { Music::shutdown(); }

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
    setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    setClearAccum(0.0f, 0.0f, 0.0f, 1.0f);
    setClearDepth(1.0f);
    setClearStencil(0);
    clear(7); // colour, depth and stencil
    resetViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    enableAllStates();
    resetStates();
}

void Kelvar::endFrame()
{
    if (overlayFont)
        drawErrorOverlay();
    glDepthMask(GL_TRUE);
    resetStatistics();
}

// One pending error code per frame, in white at a quarter of full opacity in
// the top-left corner of a 640 x 480 screen (y down).
void Kelvar::drawErrorOverlay()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 640.0, 480.0, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    overlayFont->begin();
    glColor4f(1.0f, 1.0f, 1.0f, 0.25f);
    const char* text = errorText(glGetError());
    if (*text)
        overlayFont->printf(4.0f, 2.0f * overlayFont->getLineHeight(), "%s", text);
    Rend::Font::end();
    glDisable(GL_BLEND);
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

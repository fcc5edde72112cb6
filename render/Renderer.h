#pragma once
// The one renderer, which is also the base of the application object: it
// owns the window and the GL context, runs the main loop and calls the
// application back. This class is independent of the window system.
#include "bounds/Frustum.h"
#include "core/Ref.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "render/ARBProgram.h"
#include "render/GLSLProgram.h"
#include "render/PBuffer.h"
#include "render/State.h"
#include "render/Texture.h"
#include "render/WindowSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SG {
class Billboard;
class Camera;
class Light;
class Mesh;
class Model;
class Particles;
class PointLight;
struct Particle;
} // namespace SG

namespace Rend {

class IndexBatch;
class AlphaState;
class BlendState;
class CullState;
class DitherState;
class FogState;
class LogicOpState;
class MaterialState;
class PolygonState;
class StencilState;
class ZBufferState;
class TextureState;
class ProgramState;
class TextureEnv;

// Per-frame counters of what the scene drawing submitted.
struct DrawStatistics {
    int32_t triangles = 0;
    int32_t particles = 0;
    int32_t meshDraws = 0;
    int32_t models = 0;
    int32_t billboards = 0;
    int32_t lightSprites = 0;
    int32_t glyphs = 0; // of text, each pass of a two-pass draw mode counted

    // Adds to a counter; counts driven by data stop at the int32 maximum.
    static void add(int32_t& counter, int64_t amount)
    {
        const int64_t sum = int64_t{counter} + amount;
        counter = static_cast<int32_t>(sum < INT32_MAX ? sum : INT32_MAX);
    }
};

class Renderer {
public:
    // The one renderer; the scene graph, the effects and the application
    // reach it through this pointer. Set by the constructor.
    static Renderer* current;

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Window system: window, context, message pump.
    virtual void create() = 0;
    virtual void destroy() = 0;
    // Handles at most one window event; false when the loop is to end.
    virtual bool processMessages() = 0;
    virtual void swapBuffers() = 0;
    // Closes and destroys the window; `unload` has run when it returns.
    virtual void close() = 0;
    virtual void redraw() = 0;
    virtual void setTitle(const std::string& title);

    // Application callbacks.
    virtual void load() = 0;
    virtual void unload() = 0;
    virtual void update(float time) = 0;
    virtual void render() = 0;
    virtual void onMouseMove(int x, int y) = 0;
    virtual void onMouseDown(int x, int y, int button) = 0;
    virtual void onMouseUp(int x, int y, int button) = 0;
    virtual void onKeyDown(int key) = 0;
    virtual void onKeyUp(int key) = 0;
    virtual void onActivate() = 0;
    virtual void onDeactivate() = 0;
    virtual void onResize(int width, int height) = 0;

    // Timer: seconds since `resetTimer`, and of the last `updateTimer` step.
    virtual double getTime() = 0;
    virtual double getFrameTime() = 0;
    virtual void resetTimer() = 0;
    virtual void updateTimer() = 0;

    // Viewport. `setViewport` takes the window's client size and gives GL a
    // viewport of that size; `resetViewport` makes the whole window the
    // viewport again and switches the scissor test off.
    void setViewport(int width, int height);
    void resetViewport();
    int getWidth() const { return windowWidth; }
    int getHeight() const { return windowHeight; }
    int getViewportWidth() const { return viewportWidth; }
    int getViewportHeight() const { return viewportHeight; }

    // Texture units the driver offers, at most 8; known once the main loop starts.
    int getTextureUnitCount() const { return textureUnitCount; }

    void setSettings(const WindowSettings& windowSettings) { settings = windowSettings; }
    const WindowSettings& getSettings() const { return settings; }

    // ---- Texture units, programs and render targets ----

    static constexpr int kTextureUnits = 8;
    static bool validUnit(int32_t unit) { return unit >= 0 && unit < kTextureUnits; }

    // Sets the filters of the texture bound to `target` for a filter mode:
    // 0 nearest, 2 to 5 mipmapped minification (the magnification filter
    // keeps its value), any other value linear.
    static void setTextureFilter(uint32_t target, int32_t mode);

    // Binds the texture (null: none) to unit 0 to 7 after unbinding what the
    // unit held, and remembers it; other unit numbers are ignored.
    void bindTexture(int32_t unit, Core::Ref<Texture> texture);
    // Unbinds the texture on the unit and forgets the unit's binding.
    void unbindTexture(int32_t unit, Core::Ref<Texture> texture);
    // Unbinds every unit, then leaves unit 0 active.
    void unbindAllTextures();
    // The texture last bound to a unit; null when none or out of range.
    Core::Ref<Texture> getBoundTexture(int32_t unit) const;
    // The same on the unit that the current GLSL program gives the sampler;
    // nothing unless a GLSL program and no ARB program is bound.
    void bindTexture(std::string_view sampler, Core::Ref<Texture> texture);
    void unbindTexture(std::string_view sampler, Core::Ref<Texture> texture);

    // Program bits: which kinds of program are bound.
    static constexpr int32_t kVertexProgramBit = 1;
    static constexpr int32_t kFragmentProgramBit = 2;
    static constexpr int32_t kGLSLProgramBit = 4;

    // Binding unbinds the current program of that kind first; a null
    // program is ignored. Binding a GLSL program sets its uniform "time" to
    // `getTime`. Kinds bind independently of each other.
    void bindVertexProgram(Core::Ref<VertexProgram> program);
    void unbindVertexProgram(Core::Ref<VertexProgram> program);
    void bindFragmentProgram(Core::Ref<FragmentProgram> program);
    void unbindFragmentProgram(Core::Ref<FragmentProgram> program);
    void bindGLSLProgram(Core::Ref<GLSLProgram> program);
    void unbindGLSLProgram(Core::Ref<GLSLProgram> program);
    int32_t getProgramBits() const { return programBits; }
    Core::Ref<VertexProgram> getCurrentVertexProgram() const { return currentVertexProgram; }
    Core::Ref<FragmentProgram> getCurrentFragmentProgram() const { return currentFragmentProgram; }
    Core::Ref<GLSLProgram> getCurrentGLSLProgram() const { return currentGLSLProgram; }

    // The first listed program of that name (exact); null when none.
    Core::Ref<VertexProgram> findVertexProgram(std::string_view name) const;
    Core::Ref<FragmentProgram> findFragmentProgram(std::string_view name) const;
    Core::Ref<GLSLProgram> findGLSLProgram(std::string_view name) const;
    // Appends, without a check for duplicates.
    void addVertexProgram(Core::Ref<VertexProgram> program);
    void addFragmentProgram(Core::Ref<FragmentProgram> program);
    void addGLSLProgram(Core::Ref<GLSLProgram> program);

    // Render targets. "screen" names the window.
    static constexpr const char* kScreen = "screen";
    // Makes a target on a framebuffer object and lists it, even when the
    // driver could not build it.
    Core::Ref<PBuffer> createRenderTarget(const std::string& name, int32_t width, int32_t height, uint8_t mipmap);
    // The first listed target of that name (exact); null when none.
    Core::Ref<PBuffer> findRenderTarget(const std::string& name) const;
    // Ends the current target, then draws into the named one; "screen" or a
    // name that no target bears leaves drawing on the window.
    void setRenderTarget(const std::string& name);
    Core::Ref<PBuffer> getCurrentRenderTarget() const { return currentRenderTarget; }

    // ---- GL state application, clear values and draw statistics ----------
    // (render/RendererStates.cpp)

    // The state mask (render/StateMask.h); a clear bit makes every apply and
    // restore of that kind do nothing, except that culling is then reset.
    int32_t getStateMask() const { return stateMask; }
    void enableAllStates();
    void setBlendStateEnabled(bool enabled);
    void setZBufferStateEnabled(bool enabled);
    void setProgramStateEnabled(bool enabled);

    // Each pushes a state object into GL when its kind is in the mask; a null
    // object does nothing (culling: reset). Restoring a kind is applying the
    // kind's default object. Indices outside their GL enum table skip the
    // call they select for.
    void applyAlphaState(const AlphaState* state);
    void applyBlendState(const BlendState* state);
    void applyCullState(const CullState* state);
    void applyDitherState(const DitherState* state);
    void applyFogState(const FogState* state);
    void applyLogicOpState(const LogicOpState* state);
    void applyMaterialState(const MaterialState* state);
    void applyPolygonState(const PolygonState* state);
    void applyStencilState(const StencilState* state);
    void applyZBufferState(const ZBufferState* state);

    // An enabled texture state binds its texture, by sampler name while a
    // GLSL program is the only program bound, else to its unit, and applies
    // its texture environment; restoring unbinds it and switches off its
    // coordinate generation. States naming a unit outside 0 to 7 do nothing.
    void applyTextureState(const TextureState* state);
    void restoreTextureState(const TextureState* state);
    // An enabled program state binds (restoring: unbinds) its program by the
    // program's kind; both program bits of the mask let it apply.
    void applyProgramState(const ProgramState* state);
    void restoreProgramState(const ProgramState* state);

    // Texture environment of the active texture unit for a texture of the
    // given GL target: mode, combiner, coordinate generation, wrap modes.
    static void applyTextureEnv(uint32_t target, const Core::Ref<TextureEnv>& env);
    // Switches off the coordinate generation that `applyTextureEnv` switched on.
    static void resetTextureEnv(uint32_t target, const Core::Ref<TextureEnv>& env);

    // The default object of a kind (null for programs and after clean-up).
    State* getDefaultState(StateType kind) const;
    // Brings GL back to the default state of every kind the mask allows,
    // empties the texture units and unbinds the current programs.
    void resetStates();

    void setClearColor(float r, float g, float b, float a);
    void setClearAccum(float r, float g, float b, float a);
    void setClearDepth(float depth);
    void setClearStencil(int32_t stencil);
    const Color4& getClearColor() const { return clearColor; }
    const Color4& getClearAccum() const { return clearAccum; }
    float getClearDepth() const { return clearDepth; }
    int32_t getClearStencil() const { return clearStencil; }
    // Clears the buffers of the mask: 1 colour, 2 depth, 4 stencil, 8 accumulation.
    static void clear(int32_t mask);

    // The culling volume of the current camera: planes left, right, top,
    // bottom, near, far, normals pointing inside. All zeros until a camera
    // is set.
    Vis::Frustum& getFrustum() { return frustum; }
    const Vis::Frustum& getFrustum() const { return frustum; }

    DrawStatistics& getStatistics() { return statistics; }
    void resetStatistics() { statistics = DrawStatistics(); }

    // ---- Scene drawing: camera, lights and drawables ----------------------
    // The operations that read scene-graph nodes are defined in scene/
    // (scene/RendererView.cpp, scene/RendererDraw.cpp), so that this library
    // does not depend on the scene graph.

    // The viewport's width over its height; 1 when either side is below 1.
    float getViewportAspect() const;

    // Loads the camera's projection and view (identity for null) and builds
    // the culling volume; the camera is held and re-applied by
    // `setViewport` and `resetViewport`.
    void setCamera(SG::Camera* camera);
    SG::Camera* getCamera() const { return camera; }
    // The view's axes in world coordinates: rows 0, 1 and 2 of the
    // model-view's rotation after `setCamera`.
    const Math::Vector3& getCameraRight() const { return cameraRight; }
    const Math::Vector3& getCameraUp() const { return cameraUp; }
    const Math::Vector3& getCameraBack() const { return cameraBack; }
    // The held camera's volume: from its lens and the view's axes for a
    // perspective camera, else from GL's matrices.
    void buildFrustum(Vis::Frustum& out) const;
    // The volume of GL's current projection times model-view.
    static void buildFrustumFromMatrices(Vis::Frustum& out);

    // glPushMatrix, then multiplies the model-view by the matrix.
    static void pushTransform(const Math::Matrix4& matrix);

    // Gives the light the first free GL light slot (none free: it stays
    // dark); the first light switches GL lighting on.
    void enableLight(SG::Light* light);
    // Frees the light's slot; lighting goes off when no slot is in use.
    void disableLight(SG::Light* light);
    // Frees every slot.
    void resetLights();
    // Sets GL light `slot` from the light under the current model-view.
    void setLight(int32_t slot, SG::Light* light);
    int32_t getLightCount() const { return lightCount; }
    uint32_t getLightMask() const { return lightMask; }
    SG::Light* getLight(int32_t slot) const;

    // Draws the batches in order, counting their triangles.
    void drawBatches(const std::vector<IndexBatch>& batches);
    // One copy of an array's mesh under the current model-view.
    void drawArray(SG::Mesh* mesh);
    // The model's mesh (the caller makes sure it has one).
    void drawModel(SG::Model* model);
    // A rectangle turned toward the viewer by the billboard's mode.
    void drawBillboard(SG::Billboard* billboard);
    // The light's camera-facing sprite; nothing without its state set.
    void drawPointLight(SG::PointLight* light);
    // The system's particles: its mesh at every particle, or else what its
    // render mode names of the living ones (points, segments from the last
    // position, camera-facing quads, a loop or a strip).
    void drawParticles(SG::Particles* system);
    // One living particle's quad spanned by its size times the half extents
    // `right` and `up`, inside glBegin(GL_QUADS).
    static void drawParticleQuad(const Math::Vector3& right, const Math::Vector3& up, const SG::Particle& particle);

protected:
    // Releases what the renderer holds of the GL context; `destroy` calls it
    // while the context is still current.
    void cleanup();

    int textureUnitCount = 0;

    // ---- Texture units, programs and render targets ----
    std::array<Core::Ref<Texture>, kTextureUnits> unitBindings;
    std::vector<Core::Ref<VertexProgram>> vertexPrograms;
    std::vector<Core::Ref<FragmentProgram>> fragmentPrograms;
    std::vector<Core::Ref<GLSLProgram>> glslPrograms;
    int32_t programBits = 0;
    Core::Ref<VertexProgram> currentVertexProgram;
    Core::Ref<FragmentProgram> currentFragmentProgram;
    Core::Ref<GLSLProgram> currentGLSLProgram;
    std::vector<Core::Ref<PBuffer>> renderTargets;
    Core::Ref<PBuffer> currentRenderTarget;

    // Window and viewport.
    int windowWidth = 0;
    int windowHeight = 0;
    int viewportX = 0;
    int viewportY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;

    WindowSettings settings;

    // ---- GL state application, clear values and draw statistics ----------
    static std::array<Core::Ref<State>, StateTypeCount> makeDefaultStates();
    int32_t stateMask = 0x3FFF;
    std::array<Core::Ref<State>, StateTypeCount> defaultStates = makeDefaultStates();
    Color4 clearColor{0, 0, 0, 1};
    Color4 clearAccum{0, 0, 0, 1};
    float clearDepth = 0.0f;
    int32_t clearStencil = 0;
    DrawStatistics statistics;
    Vis::Frustum frustum;

    // ---- Scene drawing ----
    SG::Camera* camera = nullptr;
    Math::Vector3 cameraRight{1, 0, 0};
    Math::Vector3 cameraUp{0, 1, 0};
    Math::Vector3 cameraBack{0, 0, 1};
    int32_t lightCount = 0;
    std::vector<SG::Light*> lights;
    uint32_t lightMask = 0;
    // Re-applies the held camera; installed by `setCamera`, which lives
    // with the scene graph.
    static void (*reapplyCamera)(Renderer& renderer);

private:
    // The unit that the current GLSL program gives a sampler, when sampler
    // binding applies; -1 otherwise.
    int32_t samplerUnit(std::string_view sampler) const;
};

} // namespace Rend

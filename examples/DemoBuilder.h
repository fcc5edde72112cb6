#pragma once
// Demo archives built in code: pictures, textures, render targets, fonts,
// music and the effect track, written through the system's own archive
// writing. Used by the example demo's maker and by the tests.
#include "Pictures.h"
#include "core/PPCFormat.h"
#include "core/Ref.h"
#include "core/Resource.h"
#include "effects/Track.h"
#include "render/Shader.h"
#include "scene/Scene.h"

#include <ostream>
#include <string>
#include <vector>

namespace Example {

class DemoBuilder {
public:
    // Registers the classes that the archive names.
    DemoBuilder();
    // Empties the texture library, the image manager, the state-set
    // library, the scene library and the mesh library that it filled.
    ~DemoBuilder();
    DemoBuilder(const DemoBuilder&) = delete;
    DemoBuilder& operator=(const DemoBuilder&) = delete;

    // An image resource holding the picture as PNG, of the image type ("1D",
    // "2D", "3D" or "CubeMap"), and an image texture of the same name. The
    // program decodes no 3-D or cube-map picture: for those the texture
    // names an empty image of the type.
    void addPicture(const std::string& name, const Picture& picture, const std::string& type = "2D");
    // An internal texture (filled by copies) of the size.
    void addInternalTexture(const std::string& name, int32_t width, int32_t height);
    // A depth texture of the size.
    void addDepthTexture(const std::string& name, int32_t width, int32_t height);
    // A render target of the size, stored as its texture; `mipmap` asks for
    // mipmaps.
    void addRenderTarget(const std::string& name, int32_t width, int32_t height, uint8_t mipmap = 0);
    // A font file made at the height in pixels.
    void addFont(const std::string& name, const std::string& fileBytes, int32_t height);
    // A mesh resource of the file's bytes, whose mesh is loaded here as the
    // program will and given the flags that the resource then carries.
    // Throws std::runtime_error when the bytes give no mesh.
    void addMesh(const std::string& name, const std::string& fileBytes, uint16_t flags);
    // A state set for "renderer.rend"; meshes added afterwards find it by
    // their material names.
    void addStateSet(Core::Ref<Rend::Shader> stateSet);
    // A GLSL program resource: one text with a "#vertexprogram" and a
    // "#fragmentprogram" section.
    void addGLSLProgram(const std::string& name, const std::string& text);
    // An ARB fragment program resource: the assembly text.
    void addFragmentProgram(const std::string& name, const std::string& text);
    // Any resource as it is (music, for one).
    void addResource(Core::Ref<Core::Resource> resource);
    void setTrack(Core::Ref<EFX::Track> track);
    // A scene for the list "scenes.sg", in the order added. Meshes and state
    // sets that its nodes name must be in their libraries by then.
    void addScene(Core::Ref<SG::Scene> scene);

    // The archive: the resources, "renderer.rend" when there are textures
    // or state sets, "scenes.sg" when there are scenes and "track.efx" when
    // there is a track, in ascending priority.
    void write(std::ostream& out);
    std::string bytes();
    // The archive gzip-compressed into a file. Throws std::runtime_error
    // when the file cannot be written.
    void writeCompressed(const std::string& path);

private:
    // A texture of kind T with a name and size for "renderer.rend".
    template <class T>
    void addSizedTexture(const std::string& name, int32_t width, int32_t height);

    Core::Ref<Core::PPCFormat> archive;
    bool rendererData = false;
    Core::Ref<EFX::Track> track;
    std::vector<Core::Ref<SG::Scene>> scenes;
};

// A resource holding the bytes under the name.
Core::Ref<Core::Resource> plainResource(const std::string& name, const std::string& bytes);

} // namespace Example

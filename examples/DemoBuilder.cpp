/*
 * Collects a demo into a PPC archive and into the engine's libraries. Each add call puts a
 * resource in the archive, registers an object in a library, or does both: fonts and programs go
 * only to the archive, textures and state sets only to libraries, and pictures and meshes to both.
 * write then appends a RendResource when rendererData is set, a SceneResource for the scenes and a
 * TrackResource for the track, and writes the archive, so every add must come before write.
 */
#include "DemoBuilder.h"

#include "core/CoreCreators.h"
#include "core/GzFileBuf.h"
#include "core/Property.h"
#include "effects/EffectCreators.h"
#include "effects/TrackResource.h"
#include "image/Image3D.h"
#include "image/ImageCubeMap.h"
#include "image/ImageManager.h"
#include "image/ImageResource.h"
#include "image/PixelFormat.h"
#include "math/MathCreators.h"
#include "render/DepthTexture.h"
#include "render/FontResource.h"
#include "render/InternalTexture.h"
#include "render/PBuffer.h"
#include "render/PBufferTexture.h"
#include "render/ProgramResource.h"
#include "render/RendCreators.h"
#include "render/RendResource.h"
#include "render/ShaderLibrary.h"
#include "render/TextureImage.h"
#include "render/TextureLibrary.h"
#include "scene/MeshLibrary.h"
#include "scene/MeshResource.h"
#include "scene/SceneCreators.h"
#include "scene/SceneLibrary.h"
#include "scene/SceneResource.h"

#include <sstream>
#include <stdexcept>

namespace Example {

namespace {

using Core::Ref;

// A render target as the archive stores it: its name and size. The program
// makes the real target when it reads the texture.
class TargetRecord : public Rend::PBuffer {
public:
    // Only create does anything: it records the size and mipmap setting, and every other override
    // is empty, so no GL object is made here.
    TargetRecord(const std::string& targetName, int32_t w, int32_t h, uint8_t m)
    {
        setName(targetName);
        create(w, h, m);
    }
    void create(int32_t w, int32_t h, uint8_t m) override
    {
        width = w;
        height = h;
        mipmap = m;
    }
    void destroy() override {}
    void begin() override {}
    void end() override {}
    void bindTexture() override {}
    void unbindTexture() override {}
};

// The resource named and holding the bytes.
Ref<Core::Resource> filled(Ref<Core::Resource> resource, const std::string& name, const std::string& bytes)
{
    resource->setName(name);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return resource;
}

void setInteger(Core::Resource& resource, const std::string& property, int32_t value)
{
    // The resource's own property of that name is looked up and cast to IntegerProperty before its
    // value is set.
    Core::dynamicCast<Core::IntegerProperty>(resource.find(property))->setValue(value);
}

// A string property has no setter: it takes the value in its stream form.
void setString(Core::Resource& resource, const std::string& property, const std::string& value)
{
    // The value is written by a temporary StringProperty and read back into the resource's
    // property through the same stream.
    std::stringstream bytes;
    Core::StringProperty(property, value).write(bytes);
    resource.find(property)->read(bytes);
}

// The image that the program makes of the picture, decoded here as the
// program will; for a 3-D or cube-map picture, which nothing decodes, an
// empty image of that kind under the picture's name. Null for another type.
Ref<Img::Image> pictureImage(const Ref<Img::ImageResource>& resource, const std::string& type, int32_t format)
{
    Img::ImageManager& manager = Img::ImageManager::instance();
    if (type == "1D")
        return manager.load1D(resource, format);
    if (type == "2D")
        return manager.load2D(resource, format);
    Ref<Img::Image> image;
    if (type == "3D")
        image = Ref<Img::Image>(new Img::Image3D);
    else if (type == "CubeMap")
        image = Ref<Img::Image>(new Img::ImageCubeMap);
    else
        return nullptr;
    // getName returns a reference, so this assignment names the image.
    image->getName() = resource->getName();
    image->setFormat(format);
    return image;
}

} // namespace

Ref<Core::Resource> plainResource(const std::string& name, const std::string& bytes)
{
    return filled(Ref<Core::Resource>(new Core::Resource), name, bytes);
}

DemoBuilder::DemoBuilder() : archive(new Core::PPCFormat)
{
    // The creators of every module are registered first, before any of their resources is made.
    Core::registerCoreCreators();
    Math::registerCreators();
    SG::registerCreators();
    EFX::registerCreators();
    Rend::registerCreators();
}

DemoBuilder::~DemoBuilder()
{
    // Tears down the texture, image and shader singletons and clears the scene and mesh libraries
    // that the add calls filled.
    Rend::TextureLibrary::destroy();
    Img::ImageManager::destroy();
    Rend::ShaderLibrary::destroy();
    SG::SceneLibrary::instance().clear();
    SG::MeshLibrary::instance().clear();
}

void DemoBuilder::addPicture(const std::string& name, const Picture& picture, const std::string& type)
{
    const int32_t format = picture.alpha ? Img::RGBA : Img::RGB;
    Ref<Img::ImageResource> resource(new Img::ImageResource);
    // With alpha the picture is stored and decoded as RGBA, without it as RGB; Format and Type go
    // on the resource as properties.
    setInteger(*resource, "Format", format);
    setString(*resource, "Type", type);
    resource->setName(name);
    const std::string png = encodePNG(picture);
    resource->setData(png.data(), static_cast<uint32_t>(png.size()));
    archive->addEntry(resource);
    // The texture names the image.
    Ref<Img::Image> image = pictureImage(resource, type, format);
    if (!image)
        throw std::runtime_error("picture " + name + " does not decode");
    Rend::TextureLibrary::instance().add(Ref<Rend::Texture>(new Rend::TextureImage(image)));
    // rendererData makes write add a RendResource to the archive.
    rendererData = true;
}

template <class T>
void DemoBuilder::addSizedTexture(const std::string& name, int32_t width, int32_t height)
{
    // Shared by internal and depth textures: the texture is named, sized and put only in
    // TextureLibrary.
    Ref<T> texture(new T);
    texture->setName(name);
    texture->setSize(width, height);
    Rend::TextureLibrary::instance().add(texture);
    rendererData = true;
}

void DemoBuilder::addInternalTexture(const std::string& name, int32_t width, int32_t height)
{
    addSizedTexture<Rend::InternalTexture>(name, width, height);
}

void DemoBuilder::addDepthTexture(const std::string& name, int32_t width, int32_t height)
{
    addSizedTexture<Rend::DepthTexture>(name, width, height);
}

void DemoBuilder::addRenderTarget(const std::string& name, int32_t width, int32_t height, uint8_t mipmap)
{
    Ref<Rend::PBufferTexture> texture(new Rend::PBufferTexture);
    // The PBufferTexture holds a TargetRecord that carries only the name and size.
    texture->setPBuffer(Ref<Rend::PBuffer>(new TargetRecord(name, width, height, mipmap)));
    Rend::TextureLibrary::instance().add(texture);
    rendererData = true;
}

void DemoBuilder::addFont(const std::string& name, const std::string& fileBytes, int32_t height)
{
    Ref<Rend::FontResource> font(new Rend::FontResource);
    setInteger(*font, "Height", height);
    font->setName(name);
    font->setData(fileBytes.data(), static_cast<uint32_t>(fileBytes.size()));
    // Fonts go only into the archive and leave rendererData unset.
    archive->addEntry(font);
}

void DemoBuilder::addMesh(const std::string& name, const std::string& fileBytes, uint16_t flags)
{
    Ref<SG::MeshResource> resource(new SG::MeshResource);
    resource->setName(name);
    resource->setData(fileBytes.data(), static_cast<uint32_t>(fileBytes.size()));
    // The mesh is loaded into MeshLibrary before the archive gets the entry, so a mesh that fails
    // to load throws with the archive unchanged; the flags go on the loaded mesh.
    const Ref<SG::Mesh> mesh = SG::MeshLibrary::instance().load(*resource);
    if (!mesh)
        throw std::runtime_error("mesh " + name + " does not load");
    mesh->setFlags(flags);
    archive->addEntry(resource);
}

void DemoBuilder::addStateSet(Ref<Rend::Shader> stateSet)
{
    Rend::ShaderLibrary::instance().add(std::move(stateSet));
    rendererData = true;
}

void DemoBuilder::addGLSLProgram(const std::string& name, const std::string& text)
{
    // The text is stored as the resource's bytes, without a terminating null.
    archive->addEntry(filled(Ref<Core::Resource>(new Rend::GLSLResource), name, text));
}

void DemoBuilder::addFragmentProgram(const std::string& name, const std::string& text)
{
    archive->addEntry(filled(Ref<Core::Resource>(new Rend::FragmentProgramResource), name, text));
}

void DemoBuilder::addResource(Ref<Core::Resource> resource)
{
    archive->addEntry(std::move(resource));
}

void DemoBuilder::setTrack(Ref<EFX::Track> t)
{
    track = std::move(t);
}

void DemoBuilder::addScene(Ref<SG::Scene> scene)
{
    // Listed at once, so that scene effects made afterwards bind to it.
    SG::SceneLibrary::instance().add(scene);
    // scenes keeps the list that write puts back into the library.
    scenes.push_back(std::move(scene));
}

void DemoBuilder::write(std::ostream& out)
{
    // Added here, after every entry the add calls made, and only if a texture or state set was
    // added.
    if (rendererData)
        archive->addEntry(Ref<Core::Resource>(new Rend::RendResource));
    if (!scenes.empty()) {
        // The resource writes the library's list.
        SG::SceneLibrary& library = SG::SceneLibrary::instance();
        // Clearing and refilling leaves the library holding exactly the builder's scenes, in the
        // order they were added.
        library.clear();
        for (const auto& scene : scenes)
            library.add(scene);
        archive->addEntry(Ref<Core::Resource>(new SG::SceneResource));
    }
    if (track) {
        Ref<EFX::TrackResource> resource(new EFX::TrackResource);
        resource->setTrack(track);
        archive->addEntry(resource);
    }
    archive->write(out);
}

std::string DemoBuilder::bytes()
{
    // Writes the same archive to memory, uncompressed.
    std::ostringstream out;
    write(out);
    return out.str();
}

void DemoBuilder::writeCompressed(const std::string& path)
{
    Core::gzfilebuf file;
    // The gzip file is opened in binary mode, and a failure to open throws.
    if (!file.open(path.c_str(), std::ios::out | std::ios::binary))
        throw std::runtime_error("cannot write " + path);
    std::ostream out(&file);
    write(out);
    out.flush();
    // Both the stream state and the result of close are checked, so a failed write or close of the
    // compressed file throws.
    if (!out || !file.close())
        throw std::runtime_error("cannot write " + path);
}

} // namespace Example

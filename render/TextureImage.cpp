/*
 * Builds the GL texture for a texture that wraps a named image, when it is first bound rather than
 * when it is read. `create` tries the 1D, 2D, 3D and cube-map builders in turn. Each builder tests
 * the image's class by dynamic_cast and returns false only when the class does not match, so the
 * first match ends the chain even if it made no texture. A builder that proceeds calls begin,
 * claims storage, uploads only if the claim succeeds, and disables its target again.
 */
#include "render/TextureImage.h"

#include "core/Stream.h"
#include "image/Image1D.h"
#include "image/Image2D.h"
#include "image/Image3D.h"
#include "image/ImageCubeMap.h"
#include "image/ImageManager.h"
#include "render/Extensions.h"
#include "render/Renderer.h"
#include "render/TextureFormat.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <stdexcept>

namespace Rend {

namespace {

// The upload formats of an image's format when its pixel block exists and
// holds `bytesPerPixel` bytes per pixel of that format.
std::optional<TextureFormat> uploadFormat(int32_t format, int32_t bytesPerPixel, const void* pixels)
{
    // The pixel block must exist, and its per-pixel size must match what the format implies. A
    // 3-byte image tagged with a 4-byte format is refused, since the upload would read past its
    // data.
    if (!pixels || bytesPerPixel != Img::Image::bytesPerPixel(format))
        return std::nullopt;
    return textureFormat(format);
}

template <class I>
std::optional<TextureFormat> uploadFormat(const I& picture)
{
    // Works for any image class that offers these three getters.
    return uploadFormat(picture.getFormat(), picture.getBytesPerPixel(), picture.getData());
}

} // namespace

void TextureImage::read(std::istream& in)
{
    Texture::read(in);
    // The lookup happens here, so the image must already be known to the image manager; every
    // method below handles a null image.
    image = Img::ImageManager::instance().findByNameOrAlias(Core::readString(in));
}

void TextureImage::write(std::ostream& out)
{
    Texture::write(out);
    // With no image, an empty name is written.
    Core::writeString(out, image ? image->getName() : std::string());
}

bool TextureImage::matches(const std::string& key) const
{
    // The texture answers to both the image's name and its alias.
    return image && (image->getName() == key || image->getAlias() == key);
}

const std::string& TextureImage::getName() const
{
    // A static empty string keeps the returned reference valid when there is no image.
    static const std::string none;
    return image ? image->getName() : none;
}

void TextureImage::bind()
{
    if (!image)
        return;
    // `exists` rather than id != 0, so a texture whose GL object is gone is rebuilt.
    if (!exists())
        create();
    // `create` leaves id at 0 when no builder made an object, for example when an image has no
    // upload formats; binding is then skipped.
    if (id == 0)
        return;
    glEnable(target);
    glBindTexture(target, id);
}

void TextureImage::unbind()
{
    // Only disables the target; the object stays bound to the unit.
    if (image && id != 0)
        glDisable(target);
}

void TextureImage::create()
{
    // Also skips when the object is already live, so repeated calls make no second object.
    if (!image || exists())
        return;
    // Rows of any width are tightly packed in the image, whatever another
    // part of the program left in the pixel store.
    initPixelStore();
    // Short-circuit: the first builder that returns true ends the chain, and the result itself is
    // discarded.
    create1D() || create2D() || create3D() || createCubeMap();
}

void TextureImage::begin(uint32_t glTarget)
{
    // The target is set before the name is generated; the filter call, given only the target and
    // mode, comes after the new object is bound to that target.
    target = glTarget;
    glGenTextures(1, &id);
    glBindTexture(target, id);
    glEnable(target);
    Renderer::setTextureFilter(target, filter);
}

bool TextureImage::claim(int64_t width, int64_t height, int64_t depth, int64_t bytesPerTexel, bool mipmaps)
{
    // Callers upload only when this returns true.
    return storage.claim(getName(), target, width, height, depth, bytesPerTexel, mipmaps);
}

bool TextureImage::create1D()
{
    const auto* picture = dynamic_cast<const Img::Image1D*>(image.get());
    if (!picture)
        return false;
    // The target is set even if the format check then fails, so it names the image's dimension
    // while id stays 0.
    target = GL_TEXTURE_1D;
    const std::optional<TextureFormat> f = uploadFormat(*picture);
    // True because the image was 1D, so no later builder should try it.
    if (!f)
        return true;
    begin(GL_TEXTURE_1D);
    // Filters 2 to 5 build every level with gluBuild1DMipmaps, others upload level 0 only; the
    // claim is told which.
    if (claim(picture->getWidth(), 1, 1, picture->getBytesPerPixel(), mipmapped(filter))) {
        if (!mipmapped(filter))
            glTexImage1D(target, 0, static_cast<GLint>(f->internal), picture->getWidth(), 0, f->transfer,
                         GL_UNSIGNED_BYTE, picture->getData());
        else
            gluBuild1DMipmaps(target, static_cast<GLint>(f->internal), picture->getWidth(), f->transfer,
                              GL_UNSIGNED_BYTE, picture->getData());
    }
    // Disabled again after the upload; bind enables it when the texture is used.
    glDisable(target);
    return true;
}

void TextureImage::upload2D(uint32_t face, const Img::Image2D& picture, const TextureFormat& f) const
{
    // `face` is the GL target, either GL_TEXTURE_2D or one cube face, so 2D textures and cube maps
    // share this upload.
    if (!mipmapped(filter))
        glTexImage2D(face, 0, static_cast<GLint>(f.internal), picture.getWidth(), picture.getHeight(), 0, f.transfer,
                     GL_UNSIGNED_BYTE, picture.getData());
    else
        gluBuild2DMipmaps(face, static_cast<GLint>(f.internal), picture.getWidth(), picture.getHeight(), f.transfer,
                          GL_UNSIGNED_BYTE, picture.getData());
}

bool TextureImage::create2D()
{
    const auto* picture = dynamic_cast<const Img::Image2D*>(image.get());
    if (!picture)
        return false;
    target = GL_TEXTURE_2D;
    const std::optional<TextureFormat> f = uploadFormat(*picture);
    if (!f)
        return true;
    begin(GL_TEXTURE_2D);
    if (claim(picture->getWidth(), picture->getHeight(), 1, picture->getBytesPerPixel(), mipmapped(filter)))
        upload2D(target, *picture, *f);
    glDisable(target);
    return true;
}

bool TextureImage::create3D()
{
    const auto* volume = dynamic_cast<const Img::Image3D*>(image.get());
    if (!volume)
        return false;
    // A 3D image on a GL without the extension throws out of create, and thus out of bind, rather
    // than returning.
    if (!extensions().EXT_texture3D)
        throw std::runtime_error("3D textures are not supported");
    target = GL_TEXTURE_3D;
    const std::optional<TextureFormat> f = uploadFormat(*volume);
    if (!f)
        return true;
    // The claim is made with mipmaps false, to match the single level uploaded.
    begin(GL_TEXTURE_3D);
    // Level 0 only, whatever the filter mode.
    if (claim(volume->getWidth(), volume->getHeight(), volume->getDepth(), volume->getBytesPerPixel(), false))
        glTexImage3D(target, 0, static_cast<GLint>(f->internal), volume->getWidth(), volume->getHeight(),
                     volume->getDepth(), 0, f->transfer, GL_UNSIGNED_BYTE, volume->getData());
    glDisable(target);
    return true;
}

bool TextureImage::createCubeMap()
{
    const auto* cube = dynamic_cast<const Img::ImageCubeMap*>(image.get());
    if (!cube)
        return false;
    // Either cube-map extension is enough.
    if (!extensions().EXT_texture_cube_map && !extensions().ARB_texture_cube_map)
        throw std::runtime_error("Cubemap textures are not supported");
    target = GL_TEXTURE_CUBE_MAP;
    // GL takes only six square faces of one size, each in the cube's format;
    // anything else makes no texture.
    const Core::Ref<Img::Image2D> first = cube->getFace(0);
    // The format comes from the cube, and each face's bytes per pixel is then checked against it.
    const std::optional<TextureFormat> f = textureFormat(cube->getFormat());
    // For example, with a 256x256 first face, a single 128x128 face ends the build before any GL
    // object is made.
    if (!f || !first || first->getWidth() != first->getHeight())
        return true;
    for (int32_t i = 0; i < 6; ++i) {
        const Core::Ref<Img::Image2D> face = cube->getFace(i);
        if (!face || face->getWidth() != first->getWidth() || face->getHeight() != first->getHeight() ||
            !uploadFormat(cube->getFormat(), face->getBytesPerPixel(), face->getData()))
            return true;
    }
    begin(GL_TEXTURE_CUBE_MAP);
    // One claim is made, with the first face's size, depth 1 and the cube-map target.
    if (claim(first->getWidth(), first->getHeight(), 1, first->getBytesPerPixel(), mipmapped(filter)))
        for (int32_t i = 0; i < 6; ++i)
            upload2D(static_cast<uint32_t>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), *cube->getFace(i), *f);
    glDisable(target);
    return true;
}

} // namespace Rend

/*
 * Defines the light nodes, their ranges and their stream form. Every read and write calls its base
 * class first and then handles its own fields in a fixed order, so each read must mirror its write
 * exactly. A light's range is stored as a bounding sphere around its local origin.
 */
#include "scene/Light.h"

#include "core/Stream.h"
#include "render/ShaderLibrary.h"

namespace SG {

namespace {

// The radius used when a light has no finite range.
constexpr float kFarReach = 10240.0f;

void readColor(std::istream& in, Rend::Color4& c)
{
    // The channels are read in index order 0 to 3, and writeColor writes them in the same order.
    Core::readFloats(in, {&c[0], &c[1], &c[2], &c[3]});
}

void writeColor(std::ostream& out, const Rend::Color4& c)
{
    Core::writeFloats(out, {c[0], c[1], c[2], c[3]});
}

} // namespace

Light::Light()
{
    collectable = 1;
}

void Light::setRange(float radius)
{
    // The sphere sits at the local origin, so it follows the node's own placement.
    setLocalBounds(Vis::BoundingSphere({0.0f, 0.0f, 0.0f}, radius));
}

void Light::read(std::istream& in)
{
    // The Node data comes first, then ambient, diffuse and specular, matching write.
    Node::read(in);
    readColor(in, ambient);
    readColor(in, diffuse);
    readColor(in, specular);
}

void Light::write(std::ostream& out)
{
    Node::write(out);
    writeColor(out, ambient);
    writeColor(out, diffuse);
    writeColor(out, specular);
}

void Attenuation::read(std::istream& in)
{
    Core::readFloats(in, {&constant, &linear, &quadratic});
}

void Attenuation::write(std::ostream& out) const
{
    Core::writeFloats(out, {constant, linear, quadratic});
}

DirectionalLight::DirectionalLight()
{
    setRange(kFarReach);
}

SpotLight::SpotLight()
{
    setAttenuation(1.0f, 0.0f, 0.0f);
}

void SpotLight::setAttenuation(float constant, float linear, float quadratic)
{
    attenuation = {constant, linear, quadratic};
    // A linear term of 2 gives a range of 20. A zero or negative term, as with the constructor's
    // (1, 0, 0), gives kFarReach.
    setRange(linear > 0.0f ? 10.0f * linear : kFarReach);
}

void SpotLight::read(std::istream& in)
{
    Light::read(in);
    Core::readFloats(in, {&cutoff, &exponent});
    // The fields are filled directly, not through setAttenuation, so the range stays as the
    // constructor set it.
    attenuation.read(in);
}

void SpotLight::write(std::ostream& out)
{
    Light::write(out);
    Core::writeFloats(out, {cutoff, exponent});
    attenuation.write(out);
}

PointLight::PointLight()
{
    drawLate = 1;
    setRange(kFarReach);
}

void PointLight::read(std::istream& in)
{
    Light::read(in);
    attenuation.read(in);
    // The shader is looked up by the name that write stored.
    shader = Rend::ShaderLibrary::instance().find(Core::readString(in));
}

void PointLight::write(std::ostream& out)
{
    Light::write(out);
    attenuation.write(out);
    // An empty name is written when there is no shader.
    Core::writeString(out, shader ? shader->getName() : std::string());
}

void ProjectiveLight::read(std::istream& in)
{
    Light::read(in);
    // The two floats are read in the same order write stores them.
    Core::readFloats(in, {&first, &second});
}

void ProjectiveLight::write(std::ostream& out)
{
    Light::write(out);
    Core::writeFloats(out, {first, second});
}

} // namespace SG

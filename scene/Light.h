#pragma once
// Light nodes. The renderer turns each collected light into a GL light from
// its colours and its kind's parameters; a point light also draws a sprite.
#include "render/Shader.h"
#include "render/State.h"
#include "scene/Node.h"

namespace SG {

// Constant, linear and quadratic factors.
struct Attenuation {
    float constant = 1.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;

    void read(std::istream& in);
    void write(std::ostream& out) const;
};

class Light : public Node {
public:
    const Rend::Color4& getAmbient() const { return ambient; }
    const Rend::Color4& getDiffuse() const { return diffuse; }
    const Rend::Color4& getSpecular() const { return specular; }
    void setColors(const Rend::Color4& a, const Rend::Color4& d, const Rend::Color4& s)
    {
        ambient = a;
        diffuse = d;
        specular = s;
    }

    // Node block, then ambient, diffuse and specular RGBA.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

protected:
    Light();
    // Sets the local bounds to a sphere of the radius at the origin.
    void setRange(float radius);

private:
    Rend::Color4 ambient{0.0f, 0.0f, 0.0f, 1.0f};
    Rend::Color4 diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    Rend::Color4 specular{1.0f, 1.0f, 1.0f, 1.0f};
};

class DirectionalLight : public Light {
public:
    DirectionalLight();
};

class SpotLight : public Light {
public:
    SpotLight();

    // GL's spot cutoff in degrees and spot exponent.
    float getCutoff() const { return cutoff; }
    float getExponent() const { return exponent; }
    void setCone(float cutoffDegrees, float spotExponent)
    {
        cutoff = cutoffDegrees;
        exponent = spotExponent;
    }
    const Attenuation& getAttenuation() const { return attenuation; }
    // Stores the factors; the bounds reach 10 times the linear factor when it
    // is positive, else 10240.
    void setAttenuation(float constant, float linear, float quadratic);

    // Light record, cutoff, exponent, attenuation, as stored (the bounds stay).
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float cutoff = 90.0f;
    float exponent = 1.0f;
    Attenuation attenuation;
};

class PointLight : public Light {
public:
    // Collected and drawn late, with bounds of radius 10240.
    PointLight();

    // The light's sprite, through the renderer.
    void render(Rend::Renderer* renderer) override;

    const Attenuation& getAttenuation() const { return attenuation; }
    // The factors alone: the bounds keep their reach.
    void setAttenuation(float constant, float linear, float quadratic) { attenuation = {constant, linear, quadratic}; }
    Core::Ref<Rend::Shader> getShader() const { return shader; }
    void setShader(Core::Ref<Rend::Shader> s) { shader = std::move(s); }

    // Light record, attenuation, the sprite's state-set name (found by exact
    // name in the state-set library; unknown names give none).
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    Attenuation attenuation;
    Core::Ref<Rend::Shader> shader;
};

// Its two parameters are kept and written back; nothing else reads them.
class ProjectiveLight : public Light {
public:
    float getFirstParameter() const { return first; }
    float getSecondParameter() const { return second; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float first = 256.0f;
    float second = 45.0f;
};

} // namespace SG

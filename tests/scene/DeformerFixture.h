#pragma once
// Deformers made by their registered names with chosen variable values, on
// flag-16 models of chosen points.
#include "SceneFixture.h"
#include "TestMeshes.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "math/Perlin.h"
#include "scene/Controller.h"
#include "scene/Model.h"

#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace DeformerTest {

using SceneTest::modelOf;
using Vec = Math::Vector3;
using Value = std::variant<int32_t, float, Vec>;

struct Setting {
    std::string key;
    Value value;
};
using Settings = std::vector<Setting>;

// The registered names of the twelve deformers.
inline const std::vector<std::string>& deformerClasses()
{
    static const std::vector<std::string> names = {"BendController", "TwistController", "VortexController",
        "Pole1DController", "Pole2DController", "Taper1DController", "Taper2DController", "SinWaveController",
        "WaveController", "SinNormalController", "PerlinController", "MeltController"};
    return names;
}

// Sets the value on the controller's variable of that key, which must be of
// the value's kind.
inline void set(SG::Controller& controller, const Setting& setting)
{
    const Core::Ref<Core::Variable> variable = controller.find(setting.key);
    if (const auto* i = std::get_if<int32_t>(&setting.value)) {
        auto* v = dynamic_cast<Core::IntegerVariable*>(variable.get());
        ASSERT_TRUE(v) << setting.key;
        v->setValue(*i);
    } else if (const auto* f = std::get_if<float>(&setting.value)) {
        auto* v = dynamic_cast<Core::FloatVariable*>(variable.get());
        ASSERT_TRUE(v) << setting.key;
        v->setValue(*f);
    } else {
        auto* v = dynamic_cast<Core::Vector3Variable*>(variable.get());
        ASSERT_TRUE(v) << setting.key;
        v->setValue(std::get<Vec>(setting.value));
    }
}

// A new controller of the registered class with the settings applied.
inline Core::Ref<SG::Controller> make(const std::string& className, const Settings& settings = {})
{
    auto controller = Core::dynamicCast<SG::Controller>(Core::CreatorRegistry::instance().create(className));
    EXPECT_TRUE(controller) << className;
    if (controller)
        for (const Setting& s : settings)
            set(*controller, s);
    return controller;
}

// Every normal (9, 9, 9) unless given: a rebuild shows.
constexpr Vec kSentinel{9, 9, 9};

// A flag-16 mesh of the points, with the normal on every vertex and the
// triangles as faces (none by default: a rebuild then gives zero normals).
inline Core::Ref<SG::Mesh> meshOf(const std::vector<Vec>& points, const Vec& normal = kSentinel,
    const std::vector<std::array<uint32_t, 3>>& triangles = {})
{
    std::vector<SG::Vertex> vertices;
    for (const Vec& p : points)
        vertices.push_back({p, normal, {0, 0}});
    std::vector<SG::Face> faces(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
        for (int k = 0; k < 3; ++k)
            faces[i].indices[k] = triangles[i][k];
    Core::Ref<SG::Mesh> mesh(new SG::Mesh(vertices, faces));
    mesh->setName("probe");
    mesh->computeBounds();
    mesh->setFlags(SG::Mesh::ClientMemory);
    return mesh;
}

// The positions after one frame at the time.
inline std::vector<Vec> positionsAt(SG::Model& model, float time)
{
    model.updateAll(time);
    std::vector<Vec> out;
    for (const SG::Vertex& v : model.getMesh()->getVertices())
        out.push_back(v.position);
    return out;
}

// One deformer on the points, one frame at the time.
inline std::vector<Vec> deform(const std::string& className, const Settings& settings, const std::vector<Vec>& points,
    float time = 0.0f, const Vec& normal = kSentinel)
{
    auto model = modelOf(meshOf(points, normal), {make(className, settings)});
    return positionsAt(*model, time);
}

inline float distance(const Vec& a, const Vec& b) { return a.distance(b); }

// Every position exactly equal.
inline bool same(const std::vector<Vec>& a, const std::vector<Vec>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}

inline bool finite(const Vec& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline std::string str(const Vec& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Registration, and the noise tables filled from a fixed seed.
class DeformerFixture : public SceneTest::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        Math::Perlin::instance().init(1234);
    }
    void TearDown() override
    {
        Math::Perlin::destroy();
        SceneFixture::TearDown();
    }
};

} // namespace DeformerTest

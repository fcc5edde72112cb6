/*
 * Fills the process-wide creator registry with each scene-graph class that an archive can name.
 * Each class is registered under a string key equal to its own class name: nodes, cameras, lights,
 * inverse kinematics parts, mesh deformers, scenes and their resources, particle forces and
 * emitters, and morphing. A stream that stores a class name such as "Model" or "SceneResource"
 * relies on that exact spelling being registered here. The call has to come before any archive
 * holding these objects is read.
 */
#include "scene/SceneCreators.h"

#include "core/CreatorRegistry.h"
#include "scene/Array.h"
#include "scene/BevelController.h"
#include "scene/Billboard.h"
#include "scene/Camera.h"
#include "scene/Clone.h"
#include "scene/Deformers.h"
#include "scene/ExtrudeController.h"
#include "scene/FieldOfViewController.h"
#include "scene/Group.h"
#include "scene/IKController.h"
#include "scene/LagControllers.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/MeshResource.h"
#include "scene/Model.h"
#include "scene/MorphController.h"
#include "scene/ParticleEmitters.h"
#include "scene/ParticleOperators.h"
#include "scene/Particles.h"
#include "scene/Scene.h"
#include "scene/ScenePPL.h"
#include "scene/SceneResource.h"
#include "scene/Switch.h"
#include "scene/TransformController.h"

namespace SG {

void registerCreators()
{
    // Every registration below goes into this one shared instance, so a later reader anywhere in
    // the process sees them all.
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    // The key is the spelling a stream stores, so renaming a key breaks reading of every archive
    // that already uses the old one.
    registry.registerClass<Array>("Array");
    registry.registerClass<Billboard>("Billboard");
    registry.registerClass<Clone>("Clone");
    // Both camera kinds are registered; an abstract base that is never stored needs no key.
    registry.registerClass<PerspectiveCamera>("PerspectiveCamera");
    registry.registerClass<OrthographicCamera>("OrthographicCamera");
    registry.registerClass<Particles>("Particles");
    registry.registerClass<Mesh>("Mesh");
    registry.registerClass<Model>("Model");
    // Four light kinds are listed. Only three of them have a per-pixel lighting program in
    // ScenePPL, so a ProjectiveLight passes there with no program bound.
    registry.registerClass<DirectionalLight>("DirectionalLight");
    registry.registerClass<SpotLight>("SpotLight");
    registry.registerClass<PointLight>("PointLight");
    registry.registerClass<ProjectiveLight>("ProjectiveLight");
    registry.registerClass<Switch>("Switch");
    registry.registerClass<Group>("Group");
    // The controller, its goals and its joints are each stored as separate objects, so each needs
    // a key of its own.
    registry.registerClass<IKController>("IKController");
    registry.registerClass<IKGoal>("IKGoal");
    registry.registerClass<IKJoint>("IKJoint");
    // The deformer controllers follow, each reading its parameters by name when it is applied.
    registry.registerClass<BendController>("BendController");
    registry.registerClass<BevelController>("BevelController");
    registry.registerClass<ExtrudeController>("ExtrudeController");
    registry.registerClass<Pole1DController>("Pole1DController");
    registry.registerClass<Pole2DController>("Pole2DController");
    registry.registerClass<Taper1DController>("Taper1DController");
    registry.registerClass<Taper2DController>("Taper2DController");
    registry.registerClass<TwistController>("TwistController");
    registry.registerClass<SinWaveController>("SinWaveController");
    registry.registerClass<VortexController>("VortexController");
    registry.registerClass<SinNormalController>("SinNormalController");
    registry.registerClass<WaveController>("WaveController");
    registry.registerClass<FieldOfViewController>("FieldOfViewController");
    registry.registerClass<TransformController>("TransformController");
    registry.registerClass<PerlinController>("PerlinController");
    registry.registerClass<MeltController>("MeltController");
    registry.registerClass<VectorSlimeController>("VectorSlimeController");
    registry.registerClass<LazyPointsController>("LazyPointsController");
    // Scene and ScenePPL are separate keys, so a stream chooses per-pixel lighting by the class
    // name it stores.
    registry.registerClass<Scene>("Scene");
    registry.registerClass<ScenePPL>("ScenePPL");
    // "SceneResource" is what lets the resource named "scenes.sg" in an archive fill the scene
    // library.
    registry.registerClass<SceneResource>("SceneResource");
    registry.registerClass<MeshResource>("MeshResource");
    // The particle forces and emitters follow.
    registry.registerClass<RadialForce>("RadialForce");
    registry.registerClass<ReflectionPlane>("ReflectionPlane");
    registry.registerClass<ReflectionSphere>("ReflectionSphere");
    registry.registerClass<ReflectionMesh>("ReflectionMesh");
    registry.registerClass<Force>("Force");
    registry.registerClass<ForceToVelocity>("ForceToVelocity");
    registry.registerClass<BubbleEmitter>("BubbleEmitter");
    registry.registerClass<FireEmitter>("FireEmitter");
    registry.registerClass<NewtonEmitter>("NewtonEmitter");
    registry.registerClass<RainEmitter>("RainEmitter");
    registry.registerClass<SmokeEmitter>("SmokeEmitter");
    registry.registerClass<SphereEmitter>("SphereEmitter");
    registry.registerClass<BrownianEmitter>("BrownianEmitter");
    registry.registerClass<MorphController>("MorphController");
}

} // namespace SG

#include "scene/SceneCreators.h"

#include "core/CreatorRegistry.h"
#include "scene/Array.h"
#include "scene/Billboard.h"
#include "scene/Camera.h"
#include "scene/Clone.h"
#include "scene/FieldOfViewController.h"
#include "scene/Group.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/MeshResource.h"
#include "scene/Model.h"
#include "scene/Scene.h"
#include "scene/SceneResource.h"
#include "scene/Switch.h"
#include "scene/TransformController.h"

namespace SG {

void registerCreators()
{
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    registry.registerClass<Array>("Array");
    registry.registerClass<Billboard>("Billboard");
    registry.registerClass<Clone>("Clone");
    registry.registerClass<PerspectiveCamera>("PerspectiveCamera");
    registry.registerClass<OrthographicCamera>("OrthographicCamera");
    registry.registerClass<Mesh>("Mesh");
    registry.registerClass<Model>("Model");
    registry.registerClass<DirectionalLight>("DirectionalLight");
    registry.registerClass<SpotLight>("SpotLight");
    registry.registerClass<PointLight>("PointLight");
    registry.registerClass<ProjectiveLight>("ProjectiveLight");
    registry.registerClass<Switch>("Switch");
    registry.registerClass<Group>("Group");
    registry.registerClass<FieldOfViewController>("FieldOfViewController");
    registry.registerClass<TransformController>("TransformController");
    registry.registerClass<Scene>("Scene");
    registry.registerClass<SceneResource>("SceneResource");
    registry.registerClass<MeshResource>("MeshResource");
}

} // namespace SG

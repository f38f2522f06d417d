// Registration of the engine's own component types, so prefab and scene files can name them.
#include "platform/ComponentRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/anim/VertexAnimationPlayer.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/audio/AudioSource.h"

namespace engine {

void RegisterRenderComponents();  // platform/render/RenderComponents.cpp

void RegisterEngineComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // One line per engine component type: ComponentRegistry::Register<Type>();
    ComponentRegistry::Register<AudioSource>();
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<PlaneCollider>();
    ComponentRegistry::Register<MeshCollider>();
    ComponentRegistry::Register<NavMeshAgent>();
    ComponentRegistry::Register<NavMeshObstacle>();
    ComponentRegistry::Register<NavMeshSurface>();
    ComponentRegistry::Register<VertexAnimationPlayer>();
    ComponentRegistry::Register<Animator>();
    RegisterRenderComponents();  // cameras, renderers, particles, interface
    NavMesh::Install();  // crowd step each frame, bake when a scene has loaded
}

}  // namespace engine

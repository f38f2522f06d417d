// The world: owner of every game object, the behaviours' update lists and the destruction queue.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

/// Scene handle of objects kept across scene changes.
inline constexpr int kPersistentScene = -1;

class World {
public:
    /// A new object in the given scene (0: template, not part of any scene).
    static GameObject* NewObject(std::string name, int sceneHandle, bool isTemplate);
    static const std::vector<std::unique_ptr<GameObject>>& Objects() { return sObjects; }
    static size_t BehaviourCount();

    /// Scene that new root objects join.
    static int ActiveScene() { return sActiveScene; }
    static void SetActiveScene(int handle) { sActiveScene = handle; }
    /// Root objects of a scene, in creation order.
    static std::vector<GameObject*> RootsOf(int sceneHandle);
    /// Moves a detached tree into a scene and runs its activation (Awake/OnEnable).
    static void AttachRoot(GameObject* root, int sceneHandle);

    // Frame passes, in the order the engine calls them.
    static void ProcessDelayedDestroys();
    static void UpdateBehaviours();
    static void LateUpdateBehaviours();
    /// Runs OnDisable/OnDestroy and deletes everything destroyed this frame.
    static void FlushDestroyed();

    static void RequestDestroy(GameObject* go, float delay);
    static void RequestDestroy(Component* c);
    /// Deletes a tree now, with its OnDisable/OnDestroy calls (scene unload, template release).
    static void DestroyImmediate(GameObject* go);
    /// Destroys at once every root of a scene (and their trees).
    static void DestroyScene(int sceneHandle);
    /// Destroys every object; tests start from an empty world.
    static void Clear();

    // Lifecycle plumbing used by GameObject, Component and Transform.
    static void OnComponentAdded(Component* c);
    static void RefreshActive(GameObject* go, bool parentActive);
    static void OnEnabledChanged(Component* c);
    static GameObject* CloneTree(const GameObject* src, Transform* parent, RefRemap& map);
    /// Loader plumbing: builds trees without running any lifecycle hook.
    static void MarkTemplateTree(GameObject* root);
    static void LinkChild(Transform* parent, GameObject* child);
    static void SetRootScene(GameObject* root, int sceneHandle) { root->mScene = sceneHandle; }
    static void SetActiveSelfQuiet(GameObject* go, bool active) { go->mActiveSelf = active; }
    /// Runs Awake/OnEnable over the trees of a scene that has just become active.
    static void ActivateScene(int sceneHandle);

private:
    static void AwakeAndEnable(Component* c);
    static void Disable(Component* c);
    static void CollectTree(GameObject* go, std::vector<GameObject*>& out);
    static void DeleteTree(GameObject* go);

    static inline std::vector<std::unique_ptr<GameObject>> sObjects;
    static inline std::vector<Behaviour*> sBehaviours;
    static inline std::vector<Ref<GameObject>> sPendingObjects;
    static inline std::vector<Ref<Component>> sPendingComponents;
    struct Delayed {
        Ref<GameObject> go;
        int64_t at;  // Time::timeNs() when it goes
    };
    static inline std::vector<Delayed> sDelayed;
    static inline int sActiveScene = 1;
    static inline bool sBehavioursDirty = false;
};

}  // namespace engine

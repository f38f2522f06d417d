// Recycles instances of frequently spawned templates (effects, floating labels) within a scene.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"

#include <unordered_map>
#include <vector>

namespace tolvane {

class ObjectPool final : public engine::Behaviour {
    ENGINE_COMPONENT(ObjectPool)
public:
    /// The pool of the current scene, made on first use as an object "Object Pool" (not kept across
    /// scene changes: the next scene gets a fresh one).
    static ObjectPool& Instance();
    /// An instance of the template: a parked one if a live one exists, else a new copy; placed at
    /// local position and rotation under `parent`.
    static engine::GameObject* GetObject(const engine::GameObject* prefab);
    static engine::GameObject* GetObject(const engine::GameObject* prefab, const engine::Vector3& position, const engine::Quaternion& rotation);
    static engine::GameObject* GetObject(const engine::GameObject* prefab, const engine::Vector3& position, const engine::Quaternion& rotation, engine::Transform* parent);
    /// Gives an instance back: deactivated and parked under the pool. An object not handed out by
    /// the pool is left as it is, with an error line.
    static void Destroy(engine::GameObject* instantObject);

    /// Parked instances of a template (tests and diagnostics).
    size_t ParkedCount(const engine::GameObject* prefab) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void StopListening();

    static inline engine::Ref<ObjectPool> s_Instance;
    static inline bool s_Initialized = false;
    static inline int sUnloadCallback = 0;

    std::unordered_map<int, std::vector<engine::Ref<engine::GameObject>>> mPool;  // template id → parked
    std::unordered_map<int, int> mHandedOut;                                        // instance id → template id
};

}  // namespace tolvane

// Object pool.
#include "foundation/ObjectPool.h"

#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/tween/TweenManager.h"

namespace tolvane {

using engine::GameObject;

// Both the flag and the reference are tested: the unload callback clears the flag, and the
// reference stops holding when the pool object itself is destroyed. Either case leads to a new
// pool object with empty maps.
ObjectPool& ObjectPool::Instance() {
    if (!s_Initialized || !s_Instance) {
        GameObject* go = GameObject::Create("Object Pool");
        s_Instance = go->AddComponent<ObjectPool>();
        s_Initialized = true;
    }
    return *s_Instance.Get();
}

// A pool enabled while another live one is registered leaves that one in charge. Taking over also
// drops a pending unload callback, which would otherwise clear the statics of the new pool.
void ObjectPool::OnEnable() {
    if (!s_Instance) {
        s_Instance = this;
        s_Initialized = true;
        StopListening();
    }
}

void ObjectPool::OnDisable() {
    // When the scene goes, so does this pool and everything parked under it.
    if (sUnloadCallback == 0) {
        // The id is static and 0 means none is registered, so repeated disables add the callback
        // once. It unregisters itself after clearing both statics.
        sUnloadCallback = engine::SceneManager::AddSceneUnloaded([](const engine::Scene&) {
            s_Initialized = false;
            s_Instance.Reset();
            StopListening();
        });
    }
}

void ObjectPool::StopListening() {
    if (sUnloadCallback != 0) {
        engine::SceneManager::RemoveCallback(sUnloadCallback);
        sUnloadCallback = 0;
    }
}

GameObject* ObjectPool::GetObject(const GameObject* prefab) {
    return GetObject(prefab, engine::Vec3::zero, engine::Quat::Identity(), nullptr);
}

GameObject* ObjectPool::GetObject(const GameObject* prefab, const engine::Vector3& position, const engine::Quaternion& rotation) {
    return GetObject(prefab, position, rotation, nullptr);
}

// The other overloads end here. Scale is not touched, so a reused instance keeps the one it was
// parked with unless the caller sets it.
GameObject* ObjectPool::GetObject(const GameObject* prefab, const engine::Vector3& position, const engine::Quaternion& rotation, engine::Transform* parent) {
    if (!prefab) return nullptr;
    ObjectPool& pool = Instance();
    const int templateId = prefab->GetInstanceID();
    GameObject* found = nullptr;
    if (auto it = pool.mPool.find(templateId); it != pool.mPool.end()) {
        auto& stack = it->second;
        while (!stack.empty() && !found) {
            found = stack.back().Get();  // entries destroyed meanwhile are dropped
            stack.pop_back();
        }
    }
    if (found) {
        // The parent comes first because the position and rotation set below are local to it.
        found->transform().SetParent(parent, false);
        found->SetActive(true);
    } else {
        found = GameObject::Instantiate(prefab, parent);
    }
    found->transform().setLocalPosition(position);
    found->transform().setLocalRotation(rotation);
    // Written for reused and new instances alike, since Destroy needs it to find the right stack.
    pool.mHandedOut[found->GetInstanceID()] = templateId;
    return found;
}

void ObjectPool::Destroy(GameObject* instantObject) {
    // Reads the statics directly instead of calling Instance, so a late return after the scene has
    // gone does not create a pool.
    ObjectPool* pool = s_Initialized ? s_Instance.Get() : nullptr;
    if (!pool || !instantObject) return;
    auto it = pool->mHandedOut.find(instantObject->GetInstanceID());
    if (it == pool->mHandedOut.end()) {
        engine::Log::Error("Unable to pool {} (instance {}), it was not instantiated through the pool. Time: {}", instantObject->name(),
                           instantObject->GetInstanceID(), engine::Time::time());
        return;
    }
    const int templateId = it->second;
    // With the entry gone, a second Destroy of the same object ends in the error branch instead of
    // parking it twice.
    pool->mHandedOut.erase(it);
    // A parked object must not be moved or faded by tweens of its last use.
    engine::TweenManager::KillTree(instantObject);
    instantObject->SetActive(false);
    instantObject->transform().SetParent(&pool->transform(), true);
    pool->mPool[templateId].emplace_back(instantObject);
}

size_t ObjectPool::ParkedCount(const GameObject* prefab) const {
    auto it = mPool.find(prefab->GetInstanceID());
    if (it == mPool.end()) return 0;
    size_t n = 0;
    // Dead references stay in the stack until GetObject pops them, so its size alone could count
    // too many.
    for (const auto& r : it->second)
        if (r) ++n;
    return n;
}

}  // namespace tolvane

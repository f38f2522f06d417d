// Game objects: a name, tag, layer, active flag, a transform and components. Owned by the world.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

class GameObject final : public Object {
public:
    /// Use Create or Instantiate; the world owns every game object.
    explicit GameObject(std::string name);
    ~GameObject() override;

    /// New active object at the root of the active scene, or under a parent (local values zero).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// Deep copy of an object tree with every component and field. The copy goes under `parent`
    /// keeping the template's local values; references into the template tree point into the copy.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    static GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);
    /// Destruction at the end of the frame (or after `delaySeconds` of game time); children go too.
    static void Destroy(GameObject* go, float delaySeconds = 0.0f);
    /// Removes one component at the end of the frame.
    static void Destroy(Component* c);
    /// Keeps a root object (and its children) alive across scene changes.
    static void DontDestroyOnLoad(GameObject* go);
    /// First active object with that name in any scene, or nullptr.
    static GameObject* Find(std::string_view name);
    /// Every active object with that tag.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    Transform& transform() { return mTransform; }
    const Transform& transform() const { return mTransform; }

    const std::string& tag() const { return mTag; }
    void setTag(std::string t) { mTag = std::move(t); }
    bool CompareTag(std::string_view t) const { return mTag == t; }
    /// Layer index 0..31 (see Layers).
    int layer() const { return mLayer; }
    void setLayer(int l) { mLayer = l; }

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    /// Activates or deactivates the object; children follow through activeInHierarchy.
    void SetActive(bool active);

    /// Handle of the scene the object belongs to (that of its root); 0 for templates.
    int sceneHandle() const;
    /// True for the inert trees of loaded templates (never updated, only copied).
    bool IsTemplate() const { return mTemplate; }

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    Component* AddComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_final_v<T>) {
            // Only that very type can match: comparing types is a fraction of a failed dynamic_cast,
            // and the interface's layout asks for its rectangles and canvases thousands of times a frame.
            for (const auto& c : mComponents) {
                Component* comp = c.get();
                if (comp && typeid(*comp) == typeid(T)) return static_cast<T*>(comp);
            }
        } else {
            for (const auto& c : mComponents)
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : mComponents)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || mActiveInHierarchy || mTemplate)
            if (T* p = GetComponent<T>()) return p;
        for (Transform* ch : mTransform.children())
            if (T* p = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &mTransform; t; t = t->parent())
            if (T* p = t->gameObject()->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !mActiveInHierarchy && !mTemplate) return;
        for (const auto& c : mComponents)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (Transform* ch : mTransform.children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Transform mTransform;
    std::vector<std::unique_ptr<Component>> mComponents;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mTemplate = false;
    int mScene = 0;          // meaningful on roots
    size_t mWorldIndex = 0;  // place in the world's list
};

template <class T>
T* Component::GetComponent() const {
    return mGameObject ? mGameObject->GetComponent<T>() : nullptr;
}

}  // namespace engine

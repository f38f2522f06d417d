// Scene-object singleton base: the instance registers itself when created; a missing or destroyed
// one is made anew on access, on its own object that survives scene changes.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"

#include <string>

namespace tolvane {

template <class T>
class MonoSingleten : public engine::Behaviour {
public:
    MonoSingleten() = default;

    /// The stored instance; when none is stored or it was destroyed, a new object named after T is
    /// made with a T attached, kept across scene changes.
    static T& Instance() {
        if (T* t = instance.Get()) return *t;
        engine::GameObject* go = engine::GameObject::Create(std::string(T::StaticTypeName()));
        engine::GameObject::DontDestroyOnLoad(go);
        T* t = go->AddComponent<T>();  // its Awake stores it
        instance = t;
        return *t;
    }
    static void SetInstance(T* t) { instance = t; }
    /// The stored instance without creating one; nullptr when there is none.
    static T* Existing() { return instance.Get(); }

protected:
    /// Run when the object is created: a T placed in a scene registers itself, a later one replaces it.
    void Awake() override { instance = static_cast<T*>(this); }

    static inline engine::Ref<T> instance;
};

}  // namespace tolvane

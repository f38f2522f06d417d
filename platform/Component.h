// Components and behaviours: the lifecycle hooks the engine calls on everything in a scene.
#pragma once

#include "platform/Object.h"
#include "platform/Routine.h"

#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace engine {

class GameObject;
class Transform;

/// Old object (template side) to new object (copy side), used to re-point references after Instantiate.
class RefRemap {
public:
    void Add(const Object* from, Object* to) { mMap[from] = to; }
    Object* Find(const Object* from) const {
        auto it = mMap.find(from);
        return it == mMap.end() ? nullptr : it->second;
    }
    /// A reference into the copied tree moves to the copy; any other stays as it is.
    template <class T>
    void Apply(Ref<T>& r) const {
        if (T* p = r.Get())
            if (Object* n = Find(p)) r = Ref<T>(static_cast<T*>(n));
    }

private:
    std::unordered_map<const Object*, Object*> mMap;
};

/// Declares the clone and type-name operations of a component class. Put it first in the class body.
/// A registered type with a field table is copied by its table (each field's copy function) onto a
/// new instance; any other type by its copy constructor.
#define ENGINE_COMPONENT(Type)                                                                              \
public:                                                                                                     \
    std::unique_ptr<::engine::Component> CloneComponent() const override {                                  \
        if (auto copy = CloneByFieldTable()) return copy;                                                  \
        if constexpr (std::is_copy_constructible_v<Type>) return std::make_unique<Type>(*this);             \
        else return CloneRefused();                                                                         \
    }                                                                                                       \
    static constexpr std::string_view StaticTypeName() { return #Type; }                                   \
    std::string_view TypeName() const override { return #Type; }                                           \
                                                                                                            \
private:

/// Lifecycle, in order: Awake (when first active) → OnEnable → Start (before the first Update) →
/// Update → LateUpdate → OnDisable → OnDestroy. Only behaviours get Start, Update and LateUpdate.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), mEnabled(o.mEnabled) {}
    ~Component() override = default;

    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual std::string_view TypeName() const = 0;

    GameObject* gameObject() const { return mGameObject; }
    Transform& transform() const;

    bool enabled() const { return mEnabled; }
    void setEnabled(bool e);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    /// Re-points references after the object tree was copied. The default follows the declared
    /// reference fields of the type's field table.
    virtual void RemapRefs(const RefRemap& map);

    /// A new instance of this registered type with the entries of its field table copied, enabled as
    /// this one; nullptr when the type is not registered with a field table.
    std::unique_ptr<Component> CloneByFieldTable() const;
    /// For a type that can be copied neither way: an error line, and nullptr (the copy goes without it).
    std::unique_ptr<Component> CloneRefused() const;

    virtual bool IsBehaviour() const { return false; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* mGameObject = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mEnabledCalled = false;  // OnEnable ran and OnDisable has not yet
};

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o) {}
    ~Behaviour() override;
    bool IsBehaviour() const override { return true; }

    /// Starts a routine hosted by this behaviour; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine r) { return RoutineRunner::Start(this, std::move(r)); }
    void StopRoutine(RoutineHandle h) { RoutineRunner::Stop(h); }
    void StopAllRoutines() { RoutineRunner::StopAllOf(this); }

protected:
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

private:
    friend class World;
    bool mStarted = false;
    int mListIndex = -1;  // place in the engine's update list
};

}  // namespace engine

// GameObject needs the complete Component; it also defines Component::GetComponent.
#include "platform/GameObject.h"

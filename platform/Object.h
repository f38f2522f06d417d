// Base of every engine object (game objects and components) and the weak reference Ref<T>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Object;

/// Slot table behind weak references: a slot holds a live object and a generation count that
/// moves on when the object is deleted, so a stale reference fails its validity test.
class ObjectSlots {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static uint32_t Acquire(Object* o);
    static void Release(uint32_t index);
    static Object* Get(uint32_t index, uint32_t generation) {
        if (index >= sSlots.size()) return nullptr;
        const Slot& s = sSlots[index];
        return s.generation == generation ? s.object : nullptr;
    }
    static uint32_t Generation(uint32_t index) { return sSlots[index].generation; }
    static size_t LiveCount() { return sLive; }

private:
    static inline std::vector<Slot> sSlots;
    static inline std::vector<uint32_t> sFree;
    static inline size_t sLive = 0;
};

class Object {
public:
    Object();
    /// A copy is a new object with its own identity; only derived fields are copied.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Unique per object for the life of the process.
    int GetInstanceID() const { return mInstanceId; }
    const std::string& name() const { return mName; }
    void setName(std::string n) { mName = std::move(n); }
    /// True once Destroy was requested; the object still exists until the end of the frame.
    bool IsDestroyRequested() const { return mDestroyRequested; }

    uint32_t SlotIndex() const { return mSlot; }
    uint32_t SlotGeneration() const { return ObjectSlots::Generation(mSlot); }

protected:
    std::string mName;
    bool mDestroyRequested = false;

private:
    friend class World;
    int mInstanceId;
    uint32_t mSlot;
};

/// Weak reference: tests as absent once its object has been deleted (destruction takes effect at
/// the end of the frame). Never owns.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            mIndex = p->SlotIndex();
            mGeneration = p->SlotGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : mIndex(o.RawIndex()), mGeneration(o.RawGeneration()) {}

    T* Get() const { return mIndex == kNone ? nullptr : static_cast<T*>(ObjectSlots::Get(mIndex, mGeneration)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { mIndex = kNone; }

    uint32_t RawIndex() const { return mIndex; }
    uint32_t RawGeneration() const { return mGeneration; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t mIndex = kNone;
    uint32_t mGeneration = 0;
};

/// Pointer to T when the reference is live, else nullptr.
template <class T>
T* Live(const Ref<T>& r) {
    return r.Get();
}

}  // namespace engine

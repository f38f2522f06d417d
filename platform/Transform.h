// Position, rotation and scale of a game object, local to its parent, and the hierarchy links.
#pragma once

#include "platform/Math.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : mOwner(owner) {}

    GameObject* gameObject() const { return mOwner; }

    const Vector3& localPosition() const { return mLocalPosition; }
    void setLocalPosition(const Vector3& p) {
        mLocalPosition = p;
        MarkDirty();
    }
    const Quaternion& localRotation() const { return mLocalRotation; }
    void setLocalRotation(const Quaternion& q) {
        mLocalRotation = q;
        MarkDirty();
    }
    const Vector3& localScale() const { return mLocalScale; }
    void setLocalScale(const Vector3& s) {
        mLocalScale = s;
        MarkDirty();
    }
    Vector3 localEulerAngles() const { return Quat::ToEuler(mLocalRotation); }
    void setLocalEulerAngles(const Vector3& e) { setLocalRotation(Quat::Euler(e)); }

    /// World-space position.
    Vector3 position() const;
    void setPosition(const Vector3& p);
    /// World-space rotation.
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return Quat::ToEuler(rotation()); }
    void setEulerAngles(const Vector3& e) { setRotation(Quat::Euler(e)); }
    /// Product of the scales up the hierarchy (ignoring rotation skew).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    void setForward(const Vector3& f) { setRotation(Quat::LookRotation(f, Vec3::up)); }

    /// Turns the forward axis towards a world point.
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void Translate(const Vector3& worldDelta) { setPosition(position() + worldDelta); }
    void Rotate(const Vector3& eulerDeg) { setLocalRotation(mLocalRotation * Quat::Euler(eulerDeg)); }

    /// Worked out once after a change of this transform or one above it, then kept.
    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const { return Vector3(localToWorldMatrix() * Vector4(local, 1)); }
    Vector3 InverseTransformPoint(const Vector3& world) const { return Vector3(worldToLocalMatrix() * Vector4(world, 1)); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

    Transform* parent() const { return mParent; }
    /// Moves the object under a new parent (nullptr: the scene root). With worldPositionStays the
    /// world placement is kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(mChildren.size()); }
    Transform* GetChild(int i) const { return mChildren.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return mChildren; }
    /// Child by name, or a path "A/B/C" of names; nullptr when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root();
    bool IsChildOf(const Transform* t) const;

private:
    friend class GameObject;
    friend class World;
    GameObject* mOwner;
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
    Vector3 mLocalPosition{0, 0, 0};
    Quaternion mLocalRotation{1, 0, 0, 0};
    Vector3 mLocalScale{1, 1, 1};
    // The world matrix as last worked out; stale while mWorldDirty. A dirty transform's descendants
    // are all dirty too, so marking stops at the first one already marked.
    mutable Matrix4 mWorld{1.0f};
    mutable bool mWorldDirty = true;
    void MarkDirty();
};

}  // namespace engine

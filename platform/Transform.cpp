// Transform maths and re-parenting.
#include "platform/Transform.h"

#include "platform/GameObject.h"
#include "platform/World.h"

#include <algorithm>

namespace engine {

// Keeps position, rotation and scale relative to the parent and derives world values by walking up
// the parent links. The world matrix is cached: a setter marks this transform and its descendants
// dirty, and the next read here rebuilds it, bringing the parents up to date first. World setters
// convert back to local values through the parent's current state. SetParent relinks the child
// lists, then passes the new parent's template flag, scene and active state to the moved object.
const Matrix4& Transform::localToWorldMatrix() const {
    if (mWorldDirty) {
        // Applied right to left: a point is scaled, then rotated, then moved.
        const Matrix4 m = glm::translate(Matrix4(1.0f), mLocalPosition) * glm::mat4_cast(mLocalRotation) * glm::scale(Matrix4(1.0f), mLocalScale);
        mWorld = mParent ? mParent->localToWorldMatrix() * m : m;
        mWorldDirty = false;
    }
    return mWorld;
}

void Transform::MarkDirty() {
    if (mWorldDirty) return;
    mWorldDirty = true;
    for (Transform* c : mChildren) c->MarkDirty();
}

Vector3 Transform::position() const {
    if (!mParent) return mLocalPosition;
    return Vector3(mParent->localToWorldMatrix() * Vector4(mLocalPosition, 1.0f));
}

void Transform::setPosition(const Vector3& p) {
    mLocalPosition = mParent ? Vector3(mParent->worldToLocalMatrix() * Vector4(p, 1.0f)) : p;
    MarkDirty();
}

Quaternion Transform::rotation() const { return mParent ? mParent->rotation() * mLocalRotation : mLocalRotation; }

void Transform::setRotation(const Quaternion& q) {
    // World is parent * local, so local is inverse(parent) * world; normalising keeps rounding
    // errors from building up over repeated sets.
    mLocalRotation = mParent ? glm::normalize(glm::inverse(mParent->rotation()) * q) : q;
    MarkDirty();
}

Vector3 Transform::lossyScale() const { return mParent ? mParent->lossyScale() * mLocalScale : mLocalScale; }

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 d = worldPoint - position();
    if (glm::length(d) > 1e-6f) setRotation(Quat::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == mParent) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // no cycles
    // World values are read while the old parent is still linked; after the relink they would come
    // from the new one.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (mParent) {
        auto& kids = mParent->mChildren;
        kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
    }
    GameObject* go = mOwner;
    mParent = parent;
    MarkDirty();
    if (parent) {
        parent->mChildren.push_back(this);
        go->mTemplate = parent->gameObject()->IsTemplate();
        go->mScene = parent->gameObject()->sceneHandle();  // remembered for a later detach
    } else if (!go->mTemplate && go->mScene == 0) {
        // A detached object keeps the scene it got from its parent; one without a scene joins the
        // active one, unless it is a template.
        go->mScene = World::ActiveScene();
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        const Vector3 ps = parent ? parent->lossyScale() : Vector3(1);
        // Divided per axis: world scale 6 under a parent scale of 2 gives local 3. Where the
        // parent's axis is 0 there is no quotient, so the world value is kept.
        mLocalScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        MarkDirty();
    }
    const bool parentActive = parent ? parent->gameObject()->activeInHierarchy() : (!go->mTemplate && go->mScene != 0);
    World::RefreshActive(go, parentActive);
}

// Follows one name per level, taking the first child that matches and never going back to try a
// namesake. "A/B" looks for A here, then for B under it; an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->mChildren)
            if (c->mOwner->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!mParent) return 0;
    const auto& k = mParent->mChildren;
    return static_cast<int>(std::find(k.begin(), k.end(), this) - k.begin());
}

void Transform::SetAsLastSibling() {
    if (!mParent) return;
    auto& k = mParent->mChildren;
    k.erase(std::remove(k.begin(), k.end(), this), k.end());
    k.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (!mParent) return;
    auto& k = mParent->mChildren;
    k.erase(std::remove(k.begin(), k.end(), this), k.end());
    k.insert(k.begin(), this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->mParent) t = t->mParent;
    return t;
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = mParent; p; p = p->mParent)
        if (p == t) return true;
    return false;
}

}  // namespace engine

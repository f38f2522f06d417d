// Object ownership, the lifecycle calls and deferred destruction.
#include "platform/World.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include <algorithm>

namespace engine {

// ---- Component ---------------------------------------------------------------------------------

Transform& Component::transform() const { return mGameObject->transform(); }

// A component not yet attached to an object counts as inactive.
bool Component::isActiveAndEnabled() const { return mEnabled && mGameObject && mGameObject->activeInHierarchy(); }

// OnEnable or OnDisable runs inside this call if the object is active; setting the same value
// again runs nothing.
void Component::setEnabled(bool e) {
    if (mEnabled == e) return;
    mEnabled = e;
    World::OnEnabledChanged(this);
}

// Builds a new instance through the registry, then copies the name, the enabled flag and the
// fields that have a copy function; other fields keep what create gave them. Null means the type
// is not registered, has no field table or has no factory. The copy has no owner yet: CloneTree
// sets it.
std::unique_ptr<Component> Component::CloneByFieldTable() const {
    const ComponentType* t = ComponentRegistry::Find(TypeName());
    if (!t || !t->hasFieldTable || !t->create) return nullptr;
    std::unique_ptr<Component> copy = t->create();
    copy->mName = mName;
    copy->mEnabled = mEnabled;
    for (const FieldInfo& f : t->fields)
        if (f.copy) f.copy(*copy, *this);
    return copy;
}

// The null result makes CloneTree leave this component out and go on with the rest.
std::unique_ptr<Component> Component::CloneRefused() const {
    Log::Error("{} on {} cannot be copied: it is not registered with a field table", TypeName(), mGameObject ? mGameObject->name() : std::string("?"));
    return nullptr;
}

// Runs on a copy, to turn references to originals into references to their clones by means of the
// map CloneTree filled. Fields without a remap function keep their value.
void Component::RemapRefs(const RefRemap& map) {
    if (const ComponentType* t = ComponentRegistry::Find(TypeName()))
        for (const auto& f : t->fields)
            if (f.remap) f.remap(*this, map);
}

// DeleteTree and FlushDestroyed stop the routines before OnDestroy runs, so this also catches one
// that OnDestroy itself started.
Behaviour::~Behaviour() { RoutineRunner::StopAllOf(this); }

// ---- GameObject ----------------------------------------------------------------------------------

GameObject::GameObject(std::string name) : mTransform(this) { mName = std::move(name); }

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    // A child stores scene 0, because sceneHandle reads the handle from the root of the tree.
    GameObject* go = World::NewObject(std::move(name), parent ? 0 : World::ActiveScene(), false);
    if (parent) {
        go->mTransform.SetParent(parent, false);
    } else {
        World::RefreshActive(go, true);
    }
    return go;
}

// The owner is set and the component stored before the world is told, since on an active object
// Awake and OnEnable run inside this call and may use both. c must not be null.
Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->mGameObject = this;
    mComponents.push_back(std::move(c));
    World::OnComponentAdded(raw);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    const Transform* p = mTransform.parent();
    // A root has no parent to ask, so it counts as under an active parent when it belongs to a
    // scene and is no template. A clone not yet attached has scene 0 and stays inactive.
    const bool parentActive = p ? p->gameObject()->activeInHierarchy() : (!mTemplate && mScene != 0);
    World::RefreshActive(this, parentActive);
}

int GameObject::sceneHandle() const {
    const Transform* t = &mTransform;
    while (t->parent()) t = t->parent();
    return t->gameObject()->mScene;
}

namespace {
// Runs only after the whole tree is cloned, since a component may refer to an object cloned later
// than itself, and before activation, so that Awake does not see references into the original.
void RemapTree(GameObject* root, const RefRemap& map) {
    std::vector<const Transform*> stack{&root->transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        for (const auto& c : t->gameObject()->components()) c->RemapRefs(map);
        for (Transform* ch : t->children()) stack.push_back(ch);
    }
}
}  // namespace

// The clone comes out of CloneTree inactive and in scene 0, and no hook has run on it. It first
// gets its references remapped and only then its parent or scene.
GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    RefRemap map;
    GameObject* copy = World::CloneTree(original, nullptr, map);
    RemapTree(copy, map);
    if (parent) {
        copy->mTransform.SetParent(parent, false);
    } else {
        World::AttachRoot(copy, World::ActiveScene());
    }
    return copy;
}

GameObject* GameObject::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!original) return nullptr;
    // Place before activation, so Awake and OnEnable see the final placement.
    RefRemap map;
    GameObject* copy = World::CloneTree(original, nullptr, map);
    RemapTree(copy, map);
    if (parent) {
        // The link is written straight into the fields, which runs no hook; activation waits for
        // RefreshActive, after position and rotation are set.
        copy->mTransform.mParent = parent;
        parent->mChildren.push_back(&copy->mTransform);
        copy->mTransform.MarkDirty();
    }
    copy->mTransform.setPosition(position);
    copy->mTransform.setRotation(rotation);
    if (parent) {
        World::RefreshActive(copy, parent->gameObject()->activeInHierarchy());
    } else {
        World::AttachRoot(copy, World::ActiveScene());
    }
    return copy;
}

void GameObject::Destroy(GameObject* go, float delaySeconds) {
    if (go) World::RequestDestroy(go, delaySeconds);
}

void GameObject::Destroy(Component* c) {
    if (c) World::RequestDestroy(c);
}

// The root carries the scene handle, so passing any object keeps its whole tree. RootsOf for the
// old scene no longer lists it, and DestroyScene therefore passes it by.
void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go || go->mTemplate) return;
    Transform* root = &go->transform();
    while (root->parent()) root = root->parent();
    root->gameObject()->mScene = kPersistentScene;
}

// A linear scan over active objects. With duplicate names the first in sObjects wins, and that
// order can change when DeleteTree fills a gap with the last object.
GameObject* GameObject::Find(std::string_view name) {
    for (const auto& o : World::Objects())
        if (!o->mTemplate && o->mActiveInHierarchy && o->name() == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (const auto& o : World::Objects())
        if (!o->mTemplate && o->mActiveInHierarchy && o->mTag == tag) out.push_back(o.get());
    return out;
}

// ---- World -----------------------------------------------------------------------------------------

GameObject* World::NewObject(std::string name, int sceneHandle, bool isTemplate) {
    auto go = std::make_unique<GameObject>(std::move(name));
    go->mTemplate = isTemplate;
    go->mScene = isTemplate ? 0 : sceneHandle;
    // The object's slot in sObjects, which lets DeleteTree remove it without a search. DeleteTree
    // must update it whenever it moves an object.
    go->mWorldIndex = sObjects.size();
    GameObject* raw = go.get();
    sObjects.push_back(std::move(go));
    return raw;
}

size_t World::BehaviourCount() {
    // Deleted behaviours leave null slots until the next flush; they are not counted.
    return static_cast<size_t>(std::count_if(sBehaviours.begin(), sBehaviours.end(), [](Behaviour* b) { return b != nullptr; }));
}

std::vector<GameObject*> World::RootsOf(int sceneHandle) {
    std::vector<GameObject*> out;
    for (const auto& o : sObjects)
        if (!o->mTemplate && !o->mTransform.parent() && o->mScene == sceneHandle) out.push_back(o.get());
    return out;
}

// The handle is stored before the hooks run, so Awake already reads the right scene. Handle 0
// leaves the tree inactive.
void World::AttachRoot(GameObject* root, int sceneHandle) {
    root->mScene = sceneHandle;
    RefreshActive(root, sceneHandle != 0);
}

// On an inactive object nothing runs yet; RefreshActive wakes the component when the object
// becomes active.
void World::OnComponentAdded(Component* c) {
    GameObject* go = c->mGameObject;
    if (!go->mTemplate && go->mActiveInHierarchy) AwakeAndEnable(c);
}

// Awake runs once per component, even a disabled one, the first time its object is active. The
// flags are set before the hooks, so a hook that comes back here cannot run itself twice.
void World::AwakeAndEnable(Component* c) {
    GameObject* go = c->mGameObject;
    if (!c->mAwoken) {
        c->mAwoken = true;
        if (c->IsBehaviour()) {
            auto* b = static_cast<Behaviour*>(c);
            b->mListIndex = static_cast<int>(sBehaviours.size());
            sBehaviours.push_back(b);
        }
        c->Awake();
    }
    // Checked afresh after Awake, which may have disabled or destroyed the component or
    // deactivated its object. If Awake switched the component off and on again, OnEnable has
    // already run and mEnabledCalled stops a second call.
    if (c->mEnabled && go->mActiveInHierarchy && !c->mEnabledCalled && !c->IsDestroyRequested()) {
        c->mEnabledCalled = true;
        c->OnEnable();
    }
}

// OnDisable runs only to answer an earlier OnEnable, so repeated calls do no harm.
void World::Disable(Component* c) {
    if (c->mEnabledCalled) {
        c->mEnabledCalled = false;
        c->OnDisable();
    }
}

// Passes the active state down the tree, parents before children. Deactivating a parent leaves the
// child's mActiveSelf alone, so reactivating it brings back only children that are themselves
// switched on. Children are visited even if this object's state did not change.
void World::RefreshActive(GameObject* go, bool parentActive) {
    const bool now = parentActive && go->mActiveSelf && !go->mTemplate;
    if (now != go->mActiveInHierarchy) {
        go->mActiveInHierarchy = now;
        // Index loops: a hook may add components.
        for (size_t i = 0; i < go->mComponents.size(); ++i) {
            Component* c = go->mComponents[i].get();
            if (now) {
                AwakeAndEnable(c);
            } else {
                Disable(c);
                // Deactivating the object ends its behaviours' routines; disabling just the
                // component, through OnEnabledChanged, does not stop them here.
                if (c->IsBehaviour()) RoutineRunner::StopAllOf(static_cast<Behaviour*>(c));
            }
            // The nested call has already handled this object and its children with the newer
            // state; going on would apply the old one.
            if (go->mActiveInHierarchy != now) return;  // a hook flipped it again
        }
    }
    // A copy of the list, because a hook may attach or detach children during the walk.
    const std::vector<Transform*> kids = go->mTransform.children();
    for (Transform* ch : kids) RefreshActive(ch->gameObject(), go->mActiveInHierarchy);
}

void World::OnEnabledChanged(Component* c) {
    GameObject* go = c->mGameObject;
    // On an inactive object the new flag is merely stored; AwakeAndEnable reads it on activation.
    if (!go || go->mTemplate || !go->mActiveInHierarchy) return;
    if (c->mEnabled)
        AwakeAndEnable(c);
    else
        Disable(c);
}

// Copies objects, components and children recursively without running a hook. The copies are
// ordinary, inactive objects even when src is a template. The map receives a pair of original and
// copy for each object and component cloned, which RemapTree needs afterwards.
GameObject* World::CloneTree(const GameObject* src, Transform* parent, RefRemap& map) {
    GameObject* go = NewObject(src->name(), 0, false);
    go->mTag = src->mTag;
    go->mLayer = src->mLayer;
    go->mActiveSelf = src->mActiveSelf;
    go->mTransform.mLocalPosition = src->mTransform.mLocalPosition;
    go->mTransform.mLocalRotation = src->mTransform.mLocalRotation;
    go->mTransform.mLocalScale = src->mTransform.mLocalScale;
    go->mTransform.MarkDirty();
    map.Add(src, go);
    if (parent) {
        go->mTransform.mParent = parent;
        parent->mChildren.push_back(&go->mTransform);
    }
    for (const auto& c : src->mComponents) {
        std::unique_ptr<Component> copy = c->CloneComponent();
        if (!copy) continue;
        copy->mGameObject = go;
        // A copy starts its own lifecycle, whatever the original has already been through.
        copy->mAwoken = false;
        copy->mEnabledCalled = false;
        map.Add(c.get(), copy.get());
        go->mComponents.push_back(std::move(copy));
    }
    for (const Transform* ch : src->mTransform.children()) CloneTree(ch->gameObject(), &go->mTransform, map);
    return go;
}

// Only sets the marks and runs no OnDisable. From then on RefreshActive keeps these objects
// inactive.
void World::MarkTemplateTree(GameObject* root) {
    root->mTemplate = true;
    root->mScene = 0;
    for (Transform* ch : root->mTransform.children()) MarkTemplateTree(ch->gameObject());
}

// The child must not have a parent yet: it is not taken out of an old parent's list. No activation
// happens here.
void World::LinkChild(Transform* parent, GameObject* child) {
    child->mTransform.mParent = parent;
    parent->mChildren.push_back(&child->mTransform);
    child->mTransform.MarkDirty();
}

void World::ActivateScene(int sceneHandle) {
    // Held as Refs, since hooks of one root may delete another; Get then gives null and that root
    // is skipped.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* r : RootsOf(sceneHandle)) roots.emplace_back(r);
    for (auto& r : roots)
        if (GameObject* g = r.Get()) RefreshActive(g, true);
}

void World::ProcessDelayedDestroys() {
    if (sDelayed.empty()) return;
    const int64_t now = Time::timeNs();
    for (size_t i = 0; i < sDelayed.size();) {
        if (!sDelayed[i].go) {
            // The last entry fills the gap and i stays put, so the moved entry is checked too.
            // With A, B, C and A gone, C lands at index 0 and is looked at next.
            sDelayed[i] = sDelayed.back();
            sDelayed.pop_back();
        } else if (now >= sDelayed[i].at) {
            // With delay 0 this only queues the object for FlushDestroyed and adds nothing to
            // sDelayed, so the indices here stay valid.
            RequestDestroy(sDelayed[i].go.Get(), 0);
            sDelayed[i] = sDelayed.back();
            sDelayed.pop_back();
        } else {
            ++i;
        }
    }
}

void World::UpdateBehaviours() {
    // Start runs before a behaviour's first Update; behaviours added during Start start this frame too.
    for (size_t i = 0; i < sBehaviours.size(); ++i) {
        Behaviour* b = sBehaviours[i];
        if (b && !b->mStarted && b->isActiveAndEnabled()) {
            b->mStarted = true;
            b->Start();
        }
    }
    // Taken after the Start pass. A behaviour added by an Update lies past n, and one first
    // enabled by an Update has not started; both wait for the next frame.
    const size_t n = sBehaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = sBehaviours[i];
        if (b && b->mStarted && b->isActiveAndEnabled()) b->Update();
    }
}

void World::LateUpdateBehaviours() {
    const size_t n = sBehaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = sBehaviours[i];
        // A behaviour that joined the list during Update is within n here, but it has not started
        // and is skipped.
        if (b && b->mStarted && b->isActiveAndEnabled()) b->LateUpdate();
    }
}

// Nothing is deleted in this call: the object stays alive and keeps its active state until
// FlushDestroyed.
void World::RequestDestroy(GameObject* go, float delay) {
    if (!go || go->IsDestroyRequested()) return;
    if (go->mTemplate) {
        Log::Error("Destroy of the template '{}' refused; templates are released with their resources", go->name());
        return;
    }
    // A delayed request does not mark the object, so an earlier one can still overtake it. The
    // entry left behind is dropped once its object is gone.
    if (delay > 0) {
        sDelayed.push_back({Ref<GameObject>(go), Time::timeNs() + Time::ToNs(delay)});
        return;
    }
    go->mDestroyRequested = true;
    sPendingObjects.emplace_back(go);
}

void World::RequestDestroy(Component* c) {
    if (!c || c->IsDestroyRequested()) return;
    c->mDestroyRequested = true;
    sPendingComponents.emplace_back(c);
}

// Parents come before their children, and DeleteTree runs its hooks and deletions in this order.
void World::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* ch : go->mTransform.children()) CollectTree(ch->gameObject(), out);
}

// Works in passes over the collected tree: disable everything and stop routines, call OnDestroy,
// unlink the root from its parent, then delete.
void World::DeleteTree(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Every hook runs before anything is deleted, so OnDestroy may still look at its neighbours.
    for (GameObject* go : tree) {
        // Marked first, so a hook that calls Destroy on an object already marked returns early
        // instead of queueing it.
        go->mDestroyRequested = true;
        for (size_t i = 0; i < go->mComponents.size(); ++i) {
            Component* c = go->mComponents[i].get();
            Disable(c);
            if (c->IsBehaviour()) RoutineRunner::StopAllOf(static_cast<Behaviour*>(c));
        }
        go->mActiveInHierarchy = false;
    }
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->mComponents.size(); ++i) {
            Component* c = go->mComponents[i].get();
            // A component that never woke gets no OnDestroy, and clearing the flag keeps the call
            // from coming twice.
            if (c->mAwoken) {
                c->mAwoken = false;
                c->OnDestroy();
            }
        }
    if (Transform* p = root->mTransform.mParent) {
        auto& kids = p->mChildren;
        kids.erase(std::remove(kids.begin(), kids.end(), &root->mTransform), kids.end());
        root->mTransform.mParent = nullptr;
        root->mTransform.MarkDirty();
    }
    for (GameObject* go : tree) {
        for (auto& c : go->mComponents)
            if (c->IsBehaviour()) {
                auto* b = static_cast<Behaviour*>(c.get());
                if (b->mListIndex >= 0) {
                    // The slot is nulled, not erased, so the other behaviours' mListIndex values
                    // and a pass now walking the list stay valid.
                    sBehaviours[static_cast<size_t>(b->mListIndex)] = nullptr;
                    sBehavioursDirty = true;
                }
            }
        const size_t idx = go->mWorldIndex;
        // Removes in constant time by moving the last object into the gap. With five objects and
        // idx 1, object 4 moves to slot 1 and its mWorldIndex becomes 1. The deleted object is
        // held in owned until sObjects is consistent again, and only then destroyed.
        std::unique_ptr<GameObject> owned = std::move(sObjects[idx]);
        if (idx != sObjects.size() - 1) {
            sObjects[idx] = std::move(sObjects.back());
            sObjects[idx]->mWorldIndex = idx;
        }
        sObjects.pop_back();
        owned.reset();
    }
}

void World::FlushDestroyed() {
    // Read by index with the size checked each time, since OnDisable or OnDestroy may queue more
    // components, which are handled in this same loop.
    for (size_t i = 0; i < sPendingComponents.size(); ++i) {
        Component* c = sPendingComponents[i].Get();
        // Gone already, for instance because its object was deleted directly after the request.
        if (!c) continue;
        GameObject* go = c->mGameObject;
        Disable(c);
        if (c->IsBehaviour()) {
            auto* b = static_cast<Behaviour*>(c);
            RoutineRunner::StopAllOf(b);
            if (b->mListIndex >= 0) {
                sBehaviours[static_cast<size_t>(b->mListIndex)] = nullptr;
                sBehavioursDirty = true;
            }
        }
        if (c->mAwoken) {
            c->mAwoken = false;
            c->OnDestroy();
        }
        auto& comps = go->mComponents;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }), comps.end());
    }
    // Cleared before the objects are deleted, so a component queued by one of their hooks stays
    // for the next flush.
    sPendingComponents.clear();
    // OnDestroy may destroy more objects: they go in this same flush.
    for (size_t i = 0; i < sPendingObjects.size(); ++i)
        if (GameObject* go = sPendingObjects[i].Get()) DeleteTree(go);
    sPendingObjects.clear();
    // Closes the gaps while keeping the order, and renumbers the survivors: from A, null, C the
    // list becomes A, C and C's mListIndex changes from 2 to 1.
    if (sBehavioursDirty) {
        size_t w = 0;
        for (size_t r = 0; r < sBehaviours.size(); ++r)
            if (Behaviour* b = sBehaviours[r]) {
                b->mListIndex = static_cast<int>(w);
                sBehaviours[w++] = b;
            }
        sBehaviours.resize(w);
        sBehavioursDirty = false;
    }
}

void World::DestroyImmediate(GameObject* go) {
    if (!go) return;
    DeleteTree(go);  // the update list is compacted at the next flush
}

void World::DestroyScene(int sceneHandle) {
    for (GameObject* root : RootsOf(sceneHandle)) {
        if (Ref<GameObject> r(root); r) DeleteTree(root);
    }
    // Deletes what the hooks queued meanwhile and compacts the behaviour list.
    FlushDestroyed();
}

// Templates and persistent objects go too, as roots are picked without regard to scene. The queues
// can be dropped first because every tree is deleted anyway; the flush then handles what the hooks
// queued on the way.
void World::Clear() {
    sPendingObjects.clear();
    sPendingComponents.clear();
    sDelayed.clear();
    std::vector<Ref<GameObject>> roots;
    for (const auto& o : sObjects)
        if (!o->mTransform.parent()) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (GameObject* g = r.Get()) DeleteTree(g);
    FlushDestroyed();
    RoutineRunner::Clear();
    sBehaviours.clear();
}

}  // namespace engine

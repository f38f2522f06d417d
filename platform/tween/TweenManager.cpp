// Tween stepping: a frame hook in the timers phase, added when the first tween is made.
#include "platform/tween/TweenManager.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {
// The update list shared by the functions below. The kill functions do not erase entries
// themselves; the sweep at the end of Update does, so readers filter out entries that are finished
// or nested.
std::vector<TweenPtr>& List() {
    static auto* list = new std::vector<TweenPtr>();  // never destroyed: tweens may outlive statics
    return *list;
}
bool gHooked = false;
}  // namespace

void TweenManager::Add(TweenPtr t) {
    if (!t) return;
    if (!gHooked) {
        gHooked = true;
        Engine::AddFrameHook(FramePhase::Timers, [] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    }
    t->mInManager = true;
    List().push_back(std::move(t));
}

void TweenManager::Update(double dt, double unscaledDt) {
    auto& l = List();
    if (l.empty()) return;
    // The count is fixed first, so tweens added by callbacks sit past n and wait for the next
    // frame.
    const size_t n = l.size();
    for (size_t i = 0; i < n; ++i) {
        const TweenPtr t = l[i];  // a callback may add tweens and so move the list
        if (t->mNested || !t->IsActive()) continue;
        // Runs the kill callback of a tween that has just ended by itself; one killed during
        // Advance is no longer active and is passed over.
        if (!t->Advance(t->IsRealTime() ? unscaledDt : dt) && t->IsActive() && t->IsComplete() && t->mAutoKill) {
            if (t->mOnKill) t->mOnKill();
        }
    }
    // A completed tween leaves the list even when mAutoKill is false.
    for (auto& t : l)
        if (t->mNested || !t->IsActive() || t->IsComplete() || t->TargetLost()) t->mInManager = false;
    std::erase_if(l, [](const TweenPtr& t) { return !t->mInManager; });
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // Iterates over a copy because callbacks run by Kill may add tweens and move the list's
    // storage.
    const auto copy = List();
    for (const auto& t : copy)
        if (t->IsActive() && !t->mNested && t->TargetsObject(target)) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int TweenManager::KillTree(const GameObject* root, bool complete) {
    if (!root) return 0;
    std::unordered_set<const Object*> objects;
    std::vector<const Transform*> stack{&root->transform()};
    while (!stack.empty()) {
        const Transform* tr = stack.back();
        stack.pop_back();
        // The set holds game objects only, root included, so a tween matches below when
        // mTargetObject refers to the game object itself.
        objects.insert(tr->gameObject());
        for (const Transform* c : tr->children()) stack.push_back(c);
    }
    int n = 0;
    const auto copy = List();
    for (const auto& t : copy) {
        if (!t->IsActive() || t->mNested) continue;
        const Object* owner = t->mTargetObject.Get();
        if (owner && objects.count(owner)) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

// An empty id is not special: it matches the tweens whose id is empty.
int TweenManager::Kill(std::string_view id, bool complete) {
    int n = 0;
    const auto copy = List();
    for (const auto& t : copy)
        if (t->IsActive() && !t->mNested && t->id() == id) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void TweenManager::KillAll(bool complete) {
    const auto copy = List();
    for (const auto& t : copy)
        if (!t->mNested) t->Kill(complete);
}

int TweenManager::ActiveCount() {
    // Finished tweens and those with a lost target may still await the sweep, so they are left
    // out.
    return static_cast<int>(std::count_if(List().begin(), List().end(), [](const TweenPtr& t) {
        return t->IsActive() && !t->IsComplete() && !t->mNested && !t->TargetLost();
    }));
}

std::vector<TweenPtr> TweenManager::TweensOf(const Object* target) {
    std::vector<TweenPtr> out;
    for (const auto& t : List())
        if (t->IsActive() && !t->mNested && t->TargetsObject(target)) out.push_back(t);
    return out;
}

void TweenManager::Clear() {
    // Tweens held elsewhere must also see that they left the list. gHooked stays set, so a later
    // Add does not hook twice.
    for (auto& t : List()) t->mInManager = false;
    List().clear();
}

}  // namespace engine

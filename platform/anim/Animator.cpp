// Parameters, transitions and the clip of the current state.
#include "platform/anim/Animator.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

using AC = AnimatorController;

// Runs a controller's state machine, choosing which clip the base class plays. The setters write
// parameter values, all kept as floats in the controller's order, and Holds reads them when a
// transition is tested. Each Update first moves the current clip on and then takes at most one
// transition, whose Enter restarts the base class on the new state's clip. The controller itself
// is only read, so values and current state live in this component.
void Animator::ResetParameters() {
    mValues.clear();
    if (const auto* c = controller.controller.get())
        for (const auto& p : c->parameters) mValues.push_back(p.defaultValue);
}

void Animator::Awake() { ResetParameters(); }

// Index of a parameter, or -1 after a warning that names the attempted operation. The last line
// needs no test for negatives: -1 cast to size_t is larger than any vector size.
int Animator::Param(const std::string& name, const char* op) const {
    const int i = controller.controller ? controller.controller->FindParameter(name) : -1;
    if (i < 0 || static_cast<size_t>(i) >= mValues.size())
        Log::Warning("Animator on {}: {} of unknown parameter '{}'", gameObject() ? gameObject()->name() : std::string(), op, name);
    return static_cast<size_t>(i) < mValues.size() ? i : -1;
}

void Animator::SetTrigger(const std::string& name) {
    if (int i = Param(name, "SetTrigger"); i >= 0) mValues[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = Param(name, "ResetTrigger"); i >= 0) mValues[static_cast<size_t>(i)] = 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Param(name, "SetBool"); i >= 0) mValues[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    // A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
    if (int i = Param(name, "SetInteger"); i >= 0) mValues[static_cast<size_t>(i)] = static_cast<float>(value);
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = Param(name, "SetFloat"); i >= 0) mValues[static_cast<size_t>(i)] = value;
}
bool Animator::GetBool(const std::string& name) const {
    const int i = Param(name, "GetBool");
    return i >= 0 && mValues[static_cast<size_t>(i)] != 0;
}
// Rounds to the nearest whole number, so a float parameter at 2.6 reads as 3.
int Animator::GetInteger(const std::string& name) const {
    const int i = Param(name, "GetInteger");
    return i >= 0 ? static_cast<int>(std::lround(mValues[static_cast<size_t>(i)])) : 0;
}
float Animator::GetFloat(const std::string& name) const {
    const int i = Param(name, "GetFloat");
    return i >= 0 ? mValues[static_cast<size_t>(i)] : 0.0f;
}

// Tests no conditions and clears no triggers, so a trigger already set can still cause a
// transition on the next Update. Playing the current state restarts its clip.
bool Animator::Play(const std::string& stateName) {
    const int s = controller.controller ? controller.controller->FindState(stateName) : -1;
    if (s < 0) {
        Log::Warning("Animator on {}: no state '{}'", gameObject() ? gameObject()->name() : std::string(), stateName);
        return false;
    }
    if (mValues.size() != controller.controller->parameters.size()) ResetParameters();
    Enter(s);
    return true;
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    return mState >= 0 ? controller.controller->states[static_cast<size_t>(mState)].name : kNone;
}

const std::string& Animator::currentClipName() const { return mClipName; }

// Without a clip this stays 0, so an exit time above 0 holds such a state's transition back. A
// clip of length 0 goes from 0 to 1 once it has been advanced and does not loop.
float Animator::normalizedTime() const {
    if (!mClip || mClip->length <= 0) return mFinished ? 1.0f : 0.0f;
    return static_cast<float>(mPasses) + mTime / mClip->length;
}

// The index must be valid. A clip name that is not found is logged and the state is still entered,
// with the parts at rest. Events at time 0 are not fired here but by the next advance.
void Animator::Enter(int state) {
    mState = state;
    const auto& st = controller.controller->states[static_cast<size_t>(state)];
    auto clip = st.clip.empty() ? nullptr : FindClip(st.clip);
    if (!clip && !st.clip.empty())
        Log::Warning("Animator on {}: state '{}' has no clip '{}'", gameObject() ? gameObject()->name() : std::string(), st.name, st.clip);
    StartClip(st.clip, std::move(clip));
}

// All conditions must hold, and with none only the exit time counts. Equals and NotEqual compare
// floats exactly, which suits integers better than computed fractions.
bool Animator::Holds(const AC::Transition& t) const {
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const float v = mValues[static_cast<size_t>(c.param)];
        bool ok = false;
        switch (c.mode) {
            case AC::Mode::If: ok = v != 0; break;
            case AC::Mode::IfNot: ok = v == 0; break;
            case AC::Mode::Equals: ok = v == c.value; break;
            case AC::Mode::NotEqual: ok = v != c.value; break;
            case AC::Mode::Greater: ok = v > c.value; break;
            case AC::Mode::Less: ok = v < c.value; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Update() {
    const AC* c = controller.controller.get();
    if (!c) return;
    // Holds indexes mValues by the controller's parameter numbers, so the sizes must agree before
    // any transition is tested.
    if (mValues.size() != c->parameters.size()) ResetParameters();
    if (mState < 0) Enter(c->defaultState);
    // Both rates multiply, 2 on the component and 0.5 on the state giving 1; a negative one counts
    // as 0 and freezes the clip.
    const float rate = std::max(0.0f, speed) * std::max(0.0f, c->states[static_cast<size_t>(mState)].speed);
    // Advanced before the tests so that exit times see this frame's position. An event handler may
    // call Play in here, which is why mState is read afresh below.
    AdvanceClip(Time::deltaTime() * rate);
    // "Any" transitions first (a fresh trigger such as "die" must win), then the current state's.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : c->transitions) {
            if (pass == 0 ? t.from != -1 : t.from != mState) continue;
            // Without this, an unconditional "Any" transition could restart its own target again
            // and again. One with conditions may re-enter the current state, so a trigger can
            // restart its clip.
            if (t.from == -1 && t.to == mState && t.conditions.empty()) continue;
            if (!Holds(t)) continue;
            // Only the triggers this transition tested are used up; others stay set for later
            // frames.
            for (const auto& cond : t.conditions)
                if (c->parameters[static_cast<size_t>(cond.param)].type == AC::ParamType::Trigger) mValues[static_cast<size_t>(cond.param)] = 0;
            Enter(t.to);
            return;
        }
    }
}

}  // namespace engine

// State-machine animation for monsters, the castle door and the farmers.
#pragma once

#include "platform/anim/AnimationPlayback.h"
#include "platform/anim/AnimatorController.h"

namespace engine {

/// Plays the clip of its current state and moves between states on its parameters and at clip
/// ends (see AnimatorController.h for the definition format). Prefab example:
///   {"type": "Animator", "library": "Anim/Humanoid", "controller": "Anim/Farmer"}
/// Unknown parameter names are logged and ignored.
class Animator : public AnimationPlayback {
    ENGINE_COMPONENT(Animator)
public:
    Animator() = default;

    AnimatorControllerRef controller;

    static void Fields(FieldList<Animator>& f) {
        AddClipFields(f);
        f.Add("controller", &Animator::controller, "state machine: resource path or inline definition");
    }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;

    /// Goes straight to a state, from the start of its clip. False when there is no such state.
    bool Play(const std::string& stateName);
    /// Name of the current state; empty before the first frame or without a controller.
    const std::string& currentStateName() const;
    bool IsInState(const std::string& stateName) const { return currentStateName() == stateName; }
    /// Time in the state in clip lengths: 0.5 halfway through the first pass, 2.25 a quarter into the third.
    float normalizedTime() const;
    /// Clip of the current state, empty when none.
    const std::string& currentClipName() const;

protected:
    void Awake() override;
    void Update() override;

private:
    int Param(const std::string& name, const char* op) const;
    void Enter(int state);
    bool Holds(const AnimatorController::Transition& t) const;
    void ResetParameters();

    std::vector<float> mValues;  // by parameter index; triggers and bools are 0 or 1
    int mState = -1;
};

}  // namespace engine

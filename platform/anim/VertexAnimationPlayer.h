// The units' clip player: plays one named clip at a time on the figure's parts, with events.
#pragma once

#include "platform/anim/AnimationPlayback.h"

namespace engine {

/// Prefab example:
///   {"type": "VertexAnimationPlayer", "library": "Anim/Humanoid", "prefix": "Knight_",
///    "defaultClip": "Knight_idle",
///    "clips": [{"from": "Anim/Humanoid#attack", "name": "Knight_attack",
///               "events": [{"t": 0.35, "name": "BaseAttackEvt", "float": 1}]}]}
/// Events go to the AnimationEventReceiver components of the same object. Game time drives it.
class VertexAnimationPlayer : public AnimationPlayback {
    ENGINE_COMPONENT(VertexAnimationPlayer)
public:
    /// Played when the object starts, unless something else was played first.
    std::string defaultClip;

    static void Fields(FieldList<VertexAnimationPlayer>& f) {
        AddClipFields(f);
        f.Add("defaultClip", &VertexAnimationPlayer::defaultClip, "clip played from the start");
    }

    /// Plays a clip from its start. Asking for the clip already playing keeps it going (a
    /// finished non-looping clip starts again); `restart` always starts over. False (logged once
    /// per name) when there is no such clip; the current clip then goes on.
    bool Play(const std::string& clipName, bool restart = false);
    /// Stops and puts the parts at rest.
    void Stop();

    /// Name of the clip playing (or last played and finished); empty when none.
    const std::string& currentClipName() const;
    bool isPlaying() const { return mClip && !mFinished; }
    bool IsPlaying(const std::string& clipName) const { return isPlaying() && currentClipName() == clipName; }
    /// Fraction of the current pass, 0..1.
    float normalizedTime() const;
    /// Completed passes of a looping clip since it was started.
    int completedLoops() const { return mPasses; }
    /// Seconds into the current pass.
    float time() const { return mTime; }

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<std::string> mWarned;
};

}  // namespace engine

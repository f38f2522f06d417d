// Tweens: a value animated over time, with eases, loops, delays, callbacks and kill rules.
//
// How to use (the shortcuts in platform/tween/Tweens.h make the tweens; this is what they return):
//   tw::AnchorPosBy(panel, {0, 560}, 0.3f)->SetEase(Ease::Linear)->OnComplete([this] { Arrived(); });
//   tw::Scale(red, 1.1f, 0.5f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);  // endless pulse
//   tw::RotateBy(spinner, {0, 0, -360}, 1.0f)->SetEase(Ease::Linear)->SetLoops(-1);   // endless spin
//   fade->SetRealTime();   // keeps running while the game is paused (time scale 0)
// A tween starts on the frame after it was made (after its delay), captures its start value then,
// and runs on scaled game time unless SetRealTime. It is killed, silently, when its target object
// is destroyed (the shortcuts set the target), when a pooled object goes back to its pool, or by
// Kill / TweenManager::Kill. A finished tween leaves the update list but may be Restart-ed.
// Keep the TweenPtr to control it later; dropping it does not stop the tween.
#pragma once

#include "platform/Object.h"
#include "platform/tween/Ease.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Tween;
using TweenPtr = std::shared_ptr<Tween>;
using TweenCallback = std::function<void()>;

/// What happens when one loop ends: start again, play backwards, or continue from the end value
/// (relative tweens; a move by 100 goes on by another 100).
enum class LoopType { Restart, Yoyo, Incremental };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings (each returns the tween, so they chain) ----
    /// The ease of the value over one loop (default OutQuad).
    TweenPtr SetEase(Ease e);
    /// A custom ease: maps time progress 0..1 to value progress (an animation curve, for instance).
    TweenPtr SetEase(std::function<float(float)> curve);
    /// Number of loops (1 = play once; -1 = endless) and what a loop does at its end.
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Seconds to wait before starting (on the tween's own clock).
    TweenPtr SetDelay(float seconds);
    /// Runs on real time, ignoring the time scale (a pause panel's tweens); default game time.
    TweenPtr SetRealTime(bool realTime = true);
    /// The object this tween animates: it is killed (no callbacks) once the object is destroyed.
    TweenPtr SetTarget(Object* target);
    /// A name for TweenManager::Kill(id).
    TweenPtr SetId(std::string id);
    /// Whether it leaves the update list when complete (default true). Either way Restart works.
    TweenPtr SetAutoKill(bool autoKill);

    // ---- callbacks ----
    /// Once, when it really starts (after the delay, before the first value is written).
    TweenPtr OnStart(TweenCallback fn);
    /// Once, when the last loop has finished (not when killed, unless Kill(true)).
    TweenPtr OnComplete(TweenCallback fn);
    /// At the end of every loop.
    TweenPtr OnStepComplete(TweenCallback fn);
    /// After every update that wrote a value.
    TweenPtr OnUpdate(TweenCallback fn);
    /// When it is killed (also at the end of an auto-killed tween).
    TweenPtr OnKill(TweenCallback fn);

    // ---- control ----
    /// Stops it for good; with complete, jumps to the end value and runs OnComplete first.
    void Kill(bool complete = false);
    /// Back to the start values and playing again from the beginning (its delay too unless false).
    void Restart(bool includeDelay = true);
    void Pause() { mPaused = true; }
    void Play() { mPaused = false; }
    /// Jumps to the end of the last loop (endless tweens: the end of the current loop) and completes.
    void Complete();

    // ---- state ----
    /// Not killed and, unless it may still be restarted, not finished.
    bool IsActive() const { return !mKilled; }
    bool IsPlaying() const { return !mKilled && !mPaused && !mComplete; }
    bool IsComplete() const { return mComplete; }
    bool IsRealTime() const { return mRealTime; }
    /// Seconds of one loop.
    virtual float Duration() const = 0;
    /// Seconds of all loops and the delay (infinity for endless tweens).
    double FullDuration() const;
    /// Seconds played since the start (after the delay), over all loops.
    float Elapsed() const { return static_cast<float>(mPosition); }
    int CompletedLoops() const { return mLoop; }
    int Loops() const { return mLoops; }
    const std::string& id() const { return mId; }
    /// The target set by SetTarget (nullptr when none or destroyed).
    Object* target() const { return mTarget.Get(); }
    /// True when the tween has a target and the target was destroyed.
    bool TargetLost() const { return mHasTarget && !mTarget.Get(); }
    /// True when the target is that object, or a component of it.
    bool TargetsObject(const Object* o) const;

    /// Engine: advances by dt seconds (game or real, as the tween runs). Returns false once the
    /// tween should leave the update list.
    bool Advance(double dt);

protected:
    Tween() = default;
    /// Captures start values; called once, when the tween first starts.
    virtual void Startup() = 0;
    /// Writes the state at time t (0..Duration) of one loop; `silent` skips nested callbacks.
    virtual void GotoLocal(double t, bool silent) = 0;
    /// Puts everything back at its start values (Restart, a restarting loop of a sequence).
    virtual void Rewind() {}
    /// Incremental loops: the next loop continues from this loop's end.
    virtual void Increment() {}
    /// Eased progress of time progress t.
    float Eased(float t) const { return mCurve ? mCurve(t) : EaseValue(mEase, t); }
    bool started() const { return mStarted; }

private:
    friend class Sequence;
    friend class TweenManager;
    void RunStartIfDue();
    /// Moves the play head to pos (seconds after the delay) without callbacks, going backwards.
    void SeekSilently(double pos);
    double LoopTime(double pos, int loop) const;

    Ease mEase = kDefaultEase;
    std::function<float(float)> mCurve;
    int mLoops = 1;
    LoopType mLoopType = LoopType::Restart;
    float mDelay = 0;
    double mDelayLeft = 0;
    bool mRealTime = false;
    bool mAutoKill = true;
    bool mHasTarget = false;
    Ref<Object> mTarget;
    Ref<GameObject> mTargetObject;
    std::string mId;
    TweenCallback mOnStart, mOnComplete, mOnStepComplete, mOnUpdate, mOnKill;

    bool mStarted = false;
    bool mStartFired = false;
    bool mComplete = false;
    bool mKilled = false;
    bool mPaused = false;
    bool mInManager = false;
    bool mNested = false;  // owned by a sequence
    double mPosition = 0;  // seconds after the delay, over all loops
    int mLoop = 0;         // loops completed
};

}  // namespace engine

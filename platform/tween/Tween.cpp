// The play head of a tween: delay, start, loops, completion and the callbacks between them.
#include "platform/tween/Tween.h"

#include "platform/GameObject.h"
#include "platform/tween/TweenManager.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
// Times within this of a boundary count as on it: sums of 1/60 s steps do not land exactly.
constexpr double kEps = 1e-6;
}  // namespace

TweenPtr Tween::SetEase(Ease e) {
    mEase = e;
    // Eased prefers mCurve, so a curve left here would hide the new ease.
    mCurve = nullptr;
    return shared_from_this();
}
TweenPtr Tween::SetEase(std::function<float(float)> curve) {
    mCurve = std::move(curve);
    return shared_from_this();
}
TweenPtr Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1 (endless), and 0 becomes 1.
    mLoops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    mLoopType = type;
    return shared_from_this();
}
TweenPtr Tween::SetDelay(float seconds) {
    mDelay = seconds > 0 ? seconds : 0;
    // Once the tween has started, a new delay no longer holds up the current run; a Restart picks
    // it up.
    if (!mStarted) mDelayLeft = mDelay;
    return shared_from_this();
}
TweenPtr Tween::SetRealTime(bool realTime) {
    mRealTime = realTime;
    return shared_from_this();
}
TweenPtr Tween::SetTarget(Object* target) {
    // Kept apart from mTarget, because a null reference alone cannot tell "no target" from "target
    // destroyed"; TargetLost needs the difference.
    mHasTarget = target != nullptr;
    mTarget = target;
    mTargetObject = nullptr;
    // Remembers the owning object as well, so TargetsObject finds a component's tween when asked
    // for its GameObject.
    if (auto* go = dynamic_cast<GameObject*>(target)) mTargetObject = go;
    else if (auto* c = dynamic_cast<Component*>(target)) mTargetObject = c->gameObject();
    return shared_from_this();
}
TweenPtr Tween::SetId(std::string id) {
    mId = std::move(id);
    return shared_from_this();
}
TweenPtr Tween::SetAutoKill(bool autoKill) {
    mAutoKill = autoKill;
    return shared_from_this();
}
TweenPtr Tween::OnStart(TweenCallback fn) {
    mOnStart = std::move(fn);
    return shared_from_this();
}
TweenPtr Tween::OnComplete(TweenCallback fn) {
    mOnComplete = std::move(fn);
    return shared_from_this();
}
TweenPtr Tween::OnStepComplete(TweenCallback fn) {
    mOnStepComplete = std::move(fn);
    return shared_from_this();
}
TweenPtr Tween::OnUpdate(TweenCallback fn) {
    mOnUpdate = std::move(fn);
    return shared_from_this();
}
TweenPtr Tween::OnKill(TweenCallback fn) {
    mOnKill = std::move(fn);
    return shared_from_this();
}

// The delay counts once, not per loop: delay 0.5 with 3 loops of 1.2 s gives 4.1.
double Tween::FullDuration() const {
    if (mLoops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(mDelay) + static_cast<double>(Duration()) * mLoops;
}

bool Tween::TargetsObject(const Object* o) const {
    if (!o) return false;
    return mTarget.Get() == o || mTargetObject.Get() == o;
}

// Odd yoyo loops run mirrored: 0.5 s into loop 1 of a 2 s tween reads the state at 1.5 s.
double Tween::LoopTime(double t, int loop) const {
    if (mLoopType == LoopType::Yoyo && (loop % 2) == 1) return static_cast<double>(Duration()) - t;
    return t;
}

// Start values are captured before OnStart runs. Restart clears neither flag, so a replay keeps
// the first start values and does not call OnStart again.
void Tween::RunStartIfDue() {
    if (!mStarted) {
        mStarted = true;
        Startup();
    }
    if (!mStartFired) {
        mStartFired = true;
        if (mOnStart) mOnStart();
    }
}

bool Tween::Advance(double dt) {
    if (mKilled || mComplete) return false;
    if (TargetLost()) {
        // The object is gone: stop without touching it or calling anyone.
        mKilled = true;
        return false;
    }
    if (mPaused) return true;
    if (mDelayLeft > 0) {
        mDelayLeft -= dt;
        if (mDelayLeft > kEps) return true;
        // The part of the step beyond the delay is played: with 0.01 s left and a step of 0.016 s,
        // the tween moves on by 0.006 s.
        dt = -mDelayLeft;
        mDelayLeft = 0;
    }
    const TweenPtr keep = shared_from_this();  // callbacks may drop the last outside reference
    RunStartIfDue();
    if (mKilled) return false;
    const double d = Duration();
    // One step may cross several loop ends, and each is visited. With loops of 0.5 s, moving from
    // 0.4 to 1.2 writes the ends at 0.5 and 1.0, then 0.2 s into loop 2.
    mPosition += dt;
    for (;;) {
        const double loopEnd = (mLoop + 1) * d;
        if (d > kEps && mPosition + kEps < loopEnd) {
            GotoLocal(LoopTime(mPosition - mLoop * d, mLoop), false);
            if (mKilled) return false;
            if (mOnUpdate) mOnUpdate();
            return !mKilled;
        }
        // This loop ends within the step.
        GotoLocal(LoopTime(d, mLoop), false);
        if (mKilled) return false;
        // Counted before the callback, so CompletedLoops() there includes the loop that just
        // ended.
        ++mLoop;
        if (mOnStepComplete) mOnStepComplete();
        if (mKilled) return false;
        // An endless zero-length tween would loop for ever within one step: it plays once.
        if ((mLoops >= 0 && mLoop >= mLoops) || d <= kEps) {
            mComplete = true;
            // Drops the overshoot, so Elapsed() reports exactly the loops played.
            mPosition = mLoop * d;
            if (mOnUpdate) mOnUpdate();
            if (mOnComplete) mOnComplete();
            // The completion may have restarted it.
            return !mComplete && !mKilled;
        }
        // Yoyo needs no step here, as LoopTime turns the next loop round.
        if (mLoopType == LoopType::Restart) Rewind();
        else if (mLoopType == LoopType::Incremental) Increment();
    }
}

void Tween::SeekSilently(double pos) {
    // Without captured start values there is nothing to put back.
    if (!mStarted) return;
    mComplete = false;
    const double d = Duration();
    if (pos <= kEps || d <= kEps) {
        Rewind();
        GotoLocal(LoopTime(0, 0), true);
        mPosition = 0;
        mLoop = 0;
        // Back at the start the delay is due again; a sequence clears it before advancing the
        // tween.
        mDelayLeft = mDelay;
        return;
    }
    int loop = static_cast<int>(std::floor(pos / d));
    // The exact end belongs to the last loop: 2 loops of 1 s at pos 2 give loop 2, cut to 1, and
    // local time 1 rather than the start of a third loop.
    if (mLoops >= 0 && loop >= mLoops) loop = mLoops - 1;
    mLoop = loop;
    mPosition = pos;
    GotoLocal(LoopTime(std::min(pos - loop * d, d), loop), true);
}

// Goes straight to the last loop, so OnStepComplete runs once however many loops were left, and
// OnUpdate is not called. A pending delay is skipped, but OnStart still runs if it has not yet.
void Tween::Complete() {
    if (mKilled || mComplete) return;
    const TweenPtr keep = shared_from_this();
    mDelayLeft = 0;
    RunStartIfDue();
    if (mKilled) return;
    const double d = Duration();
    const int last = mLoops < 0 ? mLoop : mLoops - 1;
    mLoop = last;
    mPosition = last * d;
    GotoLocal(LoopTime(d, last), false);
    if (mKilled) return;
    mLoop = last + 1;
    mPosition = mLoop * d;
    mComplete = true;
    if (mOnStepComplete) mOnStepComplete();
    if (mOnComplete) mOnComplete();
}

void Tween::Kill(bool complete) {
    if (mKilled) return;
    const TweenPtr keep = shared_from_this();
    // Must come before mKilled is set, as Complete does nothing on a killed tween. Its callbacks
    // may kill the tween themselves; the check below then keeps OnKill from running twice.
    if (complete) Complete();
    if (mKilled) return;
    mKilled = true;
    if (mOnKill) mOnKill();
}

// A killed tween stays dead. A paused one plays again.
void Tween::Restart(bool includeDelay) {
    if (mKilled) return;
    if (mStarted) {
        Rewind();
        GotoLocal(LoopTime(0, 0), true);
    }
    mPosition = 0;
    mLoop = 0;
    mComplete = false;
    mPaused = false;
    mDelayLeft = includeDelay ? mDelay : 0;
    // A finished tween may have left the update list and must be added again; one still listed, or
    // played by a sequence, must not be, or it would be advanced twice per frame.
    if (!mInManager && !mNested) TweenManager::Add(shared_from_this());
}

}  // namespace engine

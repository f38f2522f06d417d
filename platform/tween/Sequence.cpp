// Sequence timeline: boundaries crossed within a step are visited in time order, so callbacks and
// the starts and ends of tweens happen in the order of their times whatever the step length.
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
// Lays tweens, pauses and callbacks on one timeline and plays them from a cursor. The building
// methods store items by start time, stretch mDuration and keep mLastStart as the point where Join
// adds. The Tween base drives GotoLocal, which walks forward over item boundaries with
// ApplyForward or hands a backward move to ApplyBackward, then leaves mCursor at the time reached.
// A restarting loop goes through Rewind, which re-arms the callbacks.
constexpr double kEps = 1e-6;
}

SequencePtr Sequence::Create() {
    auto s = std::make_shared<Sequence>();
    // The default OutQuad would warp the whole timeline: at half the time, 75% of it would have
    // played.
    s->SetEase(Ease::Linear);
    TweenManager::Add(s);
    return s;
}

void Sequence::Place(double at, TweenPtr t) {
    if (!t) return;
    t->mNested = true;
    // An endless tween has an infinite FullDuration, which would make mDuration infinite and leave
    // no end to append at.
    if (t->mLoops < 0) t->mLoops = 1;
    Item it;
    it.start = at;
    it.tween = std::move(t);
    mLastStart = at;
    // The length is read now, so set the tween's delay and loops before adding it. A shorter
    // joined tween leaves mDuration as it is.
    mDuration = std::max(mDuration, ItemEnd(it));
    mItems.push_back(std::move(it));
}

SequencePtr Sequence::Append(TweenPtr t) {
    Place(mDuration, std::move(t));
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::Join(TweenPtr t) {
    Place(mLastStart, std::move(t));
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::Insert(float seconds, TweenPtr t) {
    Place(std::max(0.0f, seconds), std::move(t));
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::AppendInterval(float seconds) {
    // A Join after a pause starts together with the pause, not after it.
    mLastStart = mDuration;
    mDuration += std::max(0.0f, seconds);
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::PrependInterval(float seconds) {
    const double s = std::max(0.0f, seconds);
    for (auto& it : mItems) it.start += s;
    mLastStart += s;
    mDuration += s;
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::AppendCallback(TweenCallback fn) { return InsertCallback(static_cast<float>(mDuration), std::move(fn)); }

SequencePtr Sequence::InsertCallback(float seconds, TweenCallback fn) {
    Item it;
    it.start = std::max(0.0f, seconds);
    it.callback = std::move(fn);
    mLastStart = it.start;
    mDuration = std::max(mDuration, it.start);
    mItems.push_back(std::move(it));
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

double Sequence::ItemBegin(const Item& it) const { return it.tween ? it.start + it.tween->mDelay : it.start; }
double Sequence::ItemEnd(const Item& it) const { return it.tween ? it.start + it.tween->FullDuration() : it.start; }

void Sequence::GotoLocal(double t, bool silent) {
    // An ease that dips, such as InBack, can move t back in mid-loop, which then takes the
    // backward branch.
    if (mDuration > kEps && (mCurve || mEase != Ease::Linear)) t = static_cast<double>(Eased(static_cast<float>(t / mDuration))) * mDuration;
    if (t + kEps < mCursor) {
        ApplyBackward(t);
        mCursor = t;
        return;
    }
    // Every boundary strictly between the cursor and t, in time order.
    for (;;) {
        double next = std::numeric_limits<double>::infinity();
        for (const auto& it : mItems)
            for (double b : {ItemBegin(it), ItemEnd(it)})
                if (b > mCursor + kEps && b < t - kEps) next = std::min(next, b);
        if (next == std::numeric_limits<double>::infinity()) break;
        ApplyForward(next, silent);
        mCursor = next;
        // A callback may have completed or killed the sequence; playing on would move its tweens
        // after that.
        if (IsComplete() || !IsActive()) return;
    }
    ApplyForward(t, silent);
    mCursor = t;
}

void Sequence::ApplyForward(double t, bool silent) {
    const TweenPtr keep = shared_from_this();
    // Items added by a callback meanwhile are not visited in this pass.
    const size_t n = mItems.size();
    for (size_t i = 0; i < n && i < mItems.size(); ++i) {
        if (!IsActive()) return;
        Item& it = mItems[i];
        if (!it.tween) {
            if (silent || it.fired || t + kEps < it.start) continue;
            // Set before the call, so that a callback which drives the sequence again does not run
            // twice.
            it.fired = true;
            TweenCallback fn = it.callback;  // the call may change the sequence
            fn();
            continue;
        }
        const TweenPtr tw = it.tween;
        const double begin = ItemBegin(it);
        if (t + kEps < begin) continue;
        // Local time excludes the delay: with start 0.5, delay 0.2 and one loop of 1 s, begin is
        // 0.7, and t = 2 gives min(1.3, 1.0) = 1.0.
        const double local = std::min(t - begin, tw->FullDuration() - tw->mDelay);
        if (silent) {
            tw->SeekSilently(local);
            continue;
        }
        // ItemBegin already counts the delay; Advance would wait for it a second time.
        tw->mDelayLeft = 0;
        if (tw->mComplete || tw->mKilled) continue;
        // Advance takes a step, not a position, hence the difference. An unstarted tween is
        // advanced even by 0, so it captures its start values on its boundary.
        if (!tw->mStartFired || local > tw->mPosition) tw->Advance(std::max(0.0, local - tw->mPosition));
    }
}

void Sequence::ApplyBackward(double t) {
    // Last first, so when two tweens write the same value, the start value of the earlier one is
    // what remains.
    for (size_t i = mItems.size(); i-- > 0;) {
        Item& it = mItems[i];
        if (!it.tween) {
            if (it.start > t + kEps) it.fired = false;
            continue;
        }
        const double begin = ItemBegin(it);
        const double local = t < begin ? 0.0 : std::min(t - begin, it.tween->FullDuration() - it.tween->mDelay);
        it.tween->SeekSilently(local);
    }
}

void Sequence::Rewind() {
    for (size_t i = mItems.size(); i-- > 0;) {
        Item& it = mItems[i];
        it.fired = false;
        if (it.tween) it.tween->SeekSilently(0);
    }
    mCursor = 0;
}

}  // namespace engine

// Sequences: tweens, pauses and callbacks laid out on one timeline, played, looped and killed as one.
//
// How to use:
//   auto s = Sequence::Create();
//   s->AppendInterval(0.5f)                                  // 0.0 - 0.5  nothing
//    ->Append(tw::AnchorPos(hand, dest, 1.2f)->SetEase(Ease::Linear))   // 0.5 - 1.7  the move
//    ->Join(tw::Scale(hand, 1.2f, 0.6f))                     // 0.5 - 1.1  at the same time
//    ->AppendCallback([] { Log::Info("moved"); })            // at 1.7
//    ->Append(tw::Fade(handImage, 0.0f, 0.1f))               // 1.7 - 1.8
//    ->AppendInterval(1.0f);                                 // until 2.8
//   s->SetLoops(-1);                      // a sequence is a Tween: loops, delay, real time, callbacks
// Tweens added to a sequence leave the update list and are played by it (an endless tween inside a
// sequence plays once). Build a sequence before its first frame; its time runs linearly unless
// SetEase is given. A Restart loop puts every tween back at its start value, last first.
#pragma once

#include "platform/tween/Tween.h"

#include <vector>

namespace engine {

class Sequence;
using SequencePtr = std::shared_ptr<Sequence>;

class Sequence final : public Tween {
public:
    /// A new empty sequence, already in the update list.
    static SequencePtr Create();

    /// Adds the tween at the end of the timeline.
    SequencePtr Append(TweenPtr t);
    /// Adds the tween at the start of the last added tween, pause or callback.
    SequencePtr Join(TweenPtr t);
    /// Adds the tween at `seconds` from the start of the timeline.
    SequencePtr Insert(float seconds, TweenPtr t);
    /// Adds a pause at the end.
    SequencePtr AppendInterval(float seconds);
    /// Adds a pause at the start, moving everything later.
    SequencePtr PrependInterval(float seconds);
    /// Adds a call at the end of the timeline (at its current length).
    SequencePtr AppendCallback(TweenCallback fn);
    /// Adds a call at `seconds` from the start.
    SequencePtr InsertCallback(float seconds, TweenCallback fn);

    float Duration() const override { return static_cast<float>(mDuration); }
    /// Number of tweens and callbacks on the timeline.
    int ItemCount() const { return static_cast<int>(mItems.size()); }

    Sequence() = default;

protected:
    void Startup() override {}
    void GotoLocal(double t, bool silent) override;
    void Rewind() override;

private:
    struct Item {
        double start = 0;
        TweenPtr tween;
        TweenCallback callback;
        bool fired = false;
    };
    void Place(double at, TweenPtr t);
    double ItemBegin(const Item& it) const;
    double ItemEnd(const Item& it) const;
    void ApplyForward(double t, bool silent);
    void ApplyBackward(double t);

    std::vector<Item> mItems;
    double mDuration = 0;
    double mLastStart = 0;
    double mCursor = 0;
};

}  // namespace engine

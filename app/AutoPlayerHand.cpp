// The auto player's finger on the scripted touch input.
#include "app/AutoPlayerHand.h"

#include "platform/Log.h"
#include "platform/input/Input.h"

using engine::ScriptedInput;

// The gesture is recorded before mLive is checked, so a hand that is not live still fills
// gestures(). The closing wait keeps busy() true while the screen answers.
void AutoPlayerHand::Tap(engine::Vector2 at, std::string what, std::string target) {
    engine::Log::Debug("auto player: {} at ({:.0f}, {:.0f})", what, at.x, at.y);
    mGestures.push_back({AutoPlayerGesture::Kind::Tap, std::move(what), at, at, std::move(target)});
    if (!mLive) return;
    ScriptedInput::Press(at);
    ScriptedInput::Wait(2);
    ScriptedInput::Release();
    ScriptedInput::Wait(kSettleFrames);
}

void AutoPlayerHand::Drag(engine::Vector2 from, engine::Vector2 to, std::string what) {
    engine::Log::Debug("auto player: {} from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})", what, from.x, from.y, to.x, to.y);
    mGestures.push_back({AutoPlayerGesture::Kind::Drag, std::move(what), from, to, {}});
    if (!mLive) return;
    ScriptedInput::Press(from);
    ScriptedInput::Wait(2);
    // The move takes 10 frames; with the two waits of 2 around it, press to release comes to the
    // 14 of kDragFrames.
    ScriptedInput::Drag(to, kDragFrames - 4);
    ScriptedInput::Wait(2);
    ScriptedInput::Release();
    ScriptedInput::Wait(kSettleFrames);
}

void AutoPlayerHand::Rest(int frames) {
    if (mLive && frames > 0) ScriptedInput::Wait(frames);
}

// Asks the shared input script, so frames added by Rest also count as busy.
bool AutoPlayerHand::busy() const { return mLive && ScriptedInput::pendingFrames() > 0; }

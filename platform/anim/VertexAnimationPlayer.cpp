// Named clip playback on the figure's parts.
#include "platform/anim/VertexAnimationPlayer.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include <algorithm>

namespace engine {

bool VertexAnimationPlayer::Play(const std::string& clipName, bool restart) {
    // A caller may ask for the same clip every frame; returning here leaves its time running. An
    // ended clip falls through and starts again.
    if (!restart && mClip && mClipName == clipName && !mFinished) return true;
    auto clip = FindClip(clipName);
    if (!clip) {
        // Each player keeps its own list of missing names, so a second player lacking the same
        // clip still logs it once.
        if (std::find(mWarned.begin(), mWarned.end(), clipName) == mWarned.end()) {
            mWarned.push_back(clipName);
            Log::Warning("VertexAnimationPlayer on {}: no clip named '{}'", gameObject() ? gameObject()->name() : std::string(), clipName);
        }
        return false;
    }
    StartClip(clipName, std::move(clip));
    return true;
}

void VertexAnimationPlayer::Stop() { StopClip(); }

const std::string& VertexAnimationPlayer::currentClipName() const {
    return mClipName;
}

float VertexAnimationPlayer::normalizedTime() const {
    if (!mClip) return 0;
    // A clip without length would divide by zero, so it reads 0 until finished and then 1.
    if (mClip->length <= 0) return mFinished ? 1.0f : 0.0f;
    return std::clamp(mTime / mClip->length, 0.0f, 1.0f);
}

void VertexAnimationPlayer::Start() {
    if (!mClip && !defaultClip.empty()) Play(defaultClip);
}

// A negative speed counts as 0, so the clip holds instead of running backwards.
void VertexAnimationPlayer::Update() { AdvanceClip(Time::deltaTime() * std::max(0.0f, speed)); }

}  // namespace engine

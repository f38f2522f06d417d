/*
 * Ties a component's life to the audio backend: Play, Stop and the enable and destroy callbacks
 * hand the source to Audio, which fills in its playing state, start time and channel. The position
 * is worked out from real time, not read from the mixer.
 */
#include "platform/audio/AudioSource.h"

#include "platform/Time.h"
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool FieldCodec<std::shared_ptr<AudioClip>>::Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, LoadContext&, std::string& err) {
    out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) {
        err = "expected the resource path of a sound clip";
        return false;
    }
    out = Resources::Load<AudioClip>(j.get<std::string>());
    if (!out) {
        err = "no sound clip \"" + j.get<std::string>() + "\"";
        return false;
    }
    return true;
}

AudioSource::~AudioSource() { Audio::Forget(*this); }

void AudioSource::setVolume(float v) {
    // Clamping alone would let NaN through, because its comparisons are all false.
    mVolume = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    if (mPlaying) Audio::ApplyVolume(*this);
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    Audio::Start(*this);
}

void AudioSource::Stop() {
    if (mPlaying) Audio::Stop(*this);
}

bool AudioSource::isPlaying() const { return mPlaying && Audio::Playing(*this); }

float AudioSource::time() const {
    if (!isPlaying() || !mPlayingClip) return 0.0f;
    const double t = Time::realtimeAsDouble() - mStart;
    const double len = mPlayingClip->lengthAsDouble();
    // A looping one-second clip started 2.5 seconds ago reads 0.5.
    return static_cast<float>(loop && len > 0 ? std::fmod(t, len) : t);
}

void AudioSource::OnEnable() {
    // The flag outlasts disabling, so enabling the source again does not replay the clip.
    if (playOnAwake && !mPlayedOnAwake) {
        mPlayedOnAwake = true;
        Play();
    }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine

// A playback source on a game object: a clip, a loop flag and a volume; Play, Stop, isPlaying.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/audio/AudioClip.h"

#include <memory>

namespace engine {

/// A clip field in prefab and scene files is its resource path ("Sound/uiClick") or null.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "sound clip"; }
    static bool Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, LoadContext& ctx, std::string& err);
};

/// Plays on the backend chosen by Audio::Init (SDL2_mixer, or the silent one that only keeps time).
/// A source plays one clip at a time; Play restarts it. It stops when disabled or destroyed.
/// Playback runs on real time: pausing the game (time scale 0) does not pause sounds.
class AudioSource final : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    /// Starts the clip when the source is first enabled.
    bool playOnAwake = false;

    static void Fields(FieldList<AudioSource>& f) {
        f.Add("clip", &AudioSource::clip, "resource path of the clip (\"Sound/...\")")
            .Add("loop", &AudioSource::loop, "start again at the end")
            .Add("volume", &AudioSource::mVolume, "0..1")
            .Add("playOnAwake", &AudioSource::playOnAwake, "play when first enabled");
    }

    float volume() const { return mVolume; }
    /// Clamped to 0..1; a playing clip changes at once.
    void setVolume(float v);

    /// Starts the clip from its beginning (nothing without a clip, or while disabled).
    void Play();
    void Stop();
    /// True from Play until the clip ended (never, when looping) or Stop.
    bool isPlaying() const;
    /// Seconds since Play (wraps with loops), 0 when not playing.
    float time() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Audio;
    float mVolume = 1.0f;
    bool mPlaying = false;
    bool mPlayedOnAwake = false;
    double mStart = 0;  // real time of Play
    int mChannel = -1;  // mixer channel while playing there
    std::shared_ptr<AudioClip> mPlayingClip;  // kept alive while it sounds
};

}  // namespace engine

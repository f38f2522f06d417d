// Music and sound effects on eight fixed playback channels: channel 0 music, channels 1 to 7 effects.
#pragma once

#include "foundation/ISoundSwitches.h"
#include "foundation/Singleton.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
}

namespace tolvane {

/// Sounds are played by resource path ("Sound/battleKill") and stopped by clip name ("battleKill").
/// Every play request is gated by the player's sound and music switches, read through the installed
/// ISoundSwitches at each call (without one, both are off); switching one off never stops what already plays.
class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr int AUDIO_SOURCE_MAX_COUNT = 8;
    /// Channel mask of the music: bit 0.
    static constexpr int AUDIO_BGM_MUSK = 1;
    /// Channel mask of the effects: bits 1 to 7.
    static constexpr int AUDIO_FX_MUSK = 254;

    bool IsSoundOn() const;
    bool IsMusicOn() const;
    /// Where the switches are read from; nullptr: none (both off). The object must outlive its use or be
    /// replaced first.
    void SetSwitches(const ISoundSwitches* switches) { mSwitches = switches; }
    const ISoundSwitches* switches() const { return mSwitches; }

    /// Creates the eight channels on a new object "SoundManager" that survives scene changes.
    /// Before this, every play finds no channel. Calling it again while the channels live does nothing.
    void InitAudioSound();

    /// Loads the clip at the resource path and plays it as music, unless the name is empty or music is off.
    void PlayMusicByName(const std::string& soundName, bool loop = false);
    /// Replaces the music on channel 0 (when music is on).
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& c, bool loop = false);
    /// Loads the clip and plays it as an effect, unless the name is empty or sound is off.
    void PlaySoundByName(const std::string& soundName, bool loop = false);
    /// On the first free effect channel; dropped when all seven play (when sound is on).
    void PlaySound(const std::shared_ptr<engine::AudioClip>& c, bool loop = false);
    /// As PlaySoundByName, but nothing happens while that clip plays on an effect channel.
    void PlayUniqueSoundByName(const std::string& soundName, bool loop = false);

    /// The first channel 0..7 that is not playing takes the clip at volume 1; its number, or -1.
    int PlayClip(const std::shared_ptr<engine::AudioClip>& c, bool loop);
    /// The first channel of the mask that is not playing takes the clip; its number, or -1 (dropped).
    int PlayClip(const std::shared_ptr<engine::AudioClip>& c, int mask, bool loop, float volumn);
    /// The first channel of the mask, playing or not, takes the clip; its number, or -1 for an empty mask.
    int PlayClipForce(const std::shared_ptr<engine::AudioClip>& c, int mask, bool loop, float volumn);

    /// Whether the first channel of the mask holding a clip of that name is playing; false when none
    /// holds it. The name may be a clip name or its resource path ("Sound/x" is the clip "x").
    bool IsPlaying(const std::string& soundName, int mask) const;
    /// Stops every playing channel whose clip has that name (or resource path).
    void Stop(const std::string& clipName);
    /// Stops every playing channel holding the clip.
    void StopClip(const std::shared_ptr<engine::AudioClip>& c);
    /// Stops channel i (0..7; others are ignored).
    void StopChannel(int i);
    /// Stops every channel that is not in the mask.
    void StopAllExcept(int mask);
    /// All effects stop; the music goes on.
    void StopAllSound() { StopAllExcept(AUDIO_BGM_MUSK); }
    /// The music stops.
    void StopMusic() { StopAllExcept(AUDIO_FX_MUSK); }
    /// Does nothing: music is stopped by clip name with Stop.
    void StopMusic(const std::string& clipName) { (void)clipName; }

    void SetVolume(int i, float newVol);
    void SetVolume(const std::shared_ptr<engine::AudioClip>& c, float newVol);

    /// Channel i, nullptr before InitAudioSound or out of range (tests and diagnostics).
    engine::AudioSource* Channel(int i) const;

private:
    std::vector<engine::Ref<engine::AudioSource>> mSources;
    const ISoundSwitches* mSwitches = nullptr;
};

}  // namespace tolvane

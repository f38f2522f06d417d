/*
 * Routes clips to a fixed set of audio sources, choosing the channel by a bit mask. InitAudioSound
 * has to run first, because the play, stop and volume calls reach their sources through Channel,
 * which yields nullptr until then. The ByName calls load a clip and pass it on, music ending in
 * PlayClipForce, which interrupts, and effects in PlayClip, which looks for an idle channel. The
 * sound and music switches are read in the layer above those two, not inside them.
 */
#include "foundation/SoundManager.h"

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/audio/AudioSource.h"

namespace tolvane {

using engine::AudioClip;
using engine::AudioSource;

namespace {
/// "Sound/battleKill" and "battleKill" both name the clip "battleKill".
std::string_view ClipNameOf(std::string_view name) {
    // The last slash counts, so "a/b/c" gives "c". The result is a view into the caller's string
    // and must not outlive it.
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}
bool InMask(int mask, int i) { return (mask & (1 << i)) != 0; }
}  // namespace

bool SoundManager::IsSoundOn() const { return mSwitches && mSwitches->IsSoundOn(); }
bool SoundManager::IsMusicOn() const { return mSwitches && mSwitches->IsMusicOn(); }

// One dead channel is enough to rebuild all eight, so the indexes keep matching the mask bits.
void SoundManager::InitAudioSound() {
    bool live = mSources.size() == AUDIO_SOURCE_MAX_COUNT;
    for (const auto& s : mSources) live = live && s;
    if (live) return;
    auto* go = engine::GameObject::Create("SoundManager");
    engine::GameObject::DontDestroyOnLoad(go);
    mSources.clear();
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i) mSources.emplace_back(go->AddComponent<AudioSource>());
}

AudioSource* SoundManager::Channel(int i) const {
    if (i < 0 || i >= static_cast<int>(mSources.size())) return nullptr;
    return mSources[static_cast<size_t>(i)].Get();
}

void SoundManager::PlayMusicByName(const std::string& soundName, bool loop) {
    // The switch is tested before loading so that muted music costs no load. PlayMusic tests it
    // again for callers that bring their own clip.
    if (soundName.empty() || !IsMusicOn()) return;
    if (auto clip = engine::Resources::Load<AudioClip>(soundName)) PlayMusic(clip, loop);
}

void SoundManager::PlayMusic(const std::shared_ptr<AudioClip>& c, bool loop) {
    if (IsMusicOn()) PlayClipForce(c, AUDIO_BGM_MUSK, loop, 1.0f);
}

void SoundManager::PlaySoundByName(const std::string& soundName, bool loop) {
    if (soundName.empty() || !IsSoundOn()) return;
    if (auto clip = engine::Resources::Load<AudioClip>(soundName)) PlaySound(clip, loop);
}

void SoundManager::PlaySound(const std::shared_ptr<AudioClip>& c, bool loop) {
    if (IsSoundOn()) PlayClip(c, AUDIO_FX_MUSK, loop, 1.0f);
}

void SoundManager::PlayUniqueSoundByName(const std::string& soundName, bool loop) {
    if (IsPlaying(soundName, AUDIO_FX_MUSK)) return;
    PlaySoundByName(soundName, loop);
}

int SoundManager::PlayClip(const std::shared_ptr<AudioClip>& c, bool loop) {
    // The mask is (1 << 8) - 1 = 255, so channel 0 can be taken as well.
    return PlayClip(c, (1 << AUDIO_SOURCE_MAX_COUNT) - 1, loop, 1.0f);
}

int SoundManager::PlayClip(const std::shared_ptr<AudioClip>& c, int mask, bool loop, float volumn) {
    if (!c) return -1;
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i) {
        AudioSource* s = InMask(mask, i) ? Channel(i) : nullptr;
        // A channel outside the mask, a missing source and a busy one are all passed over.
        if (!s || s->isPlaying()) continue;
        s->clip = c;
        s->loop = loop;
        s->setVolume(volumn);
        s->Play();
        return i;
    }
    return -1;
}

// Unlike PlayClip it does not look for an idle channel: the lowest usable one in the mask is cut
// off, and the others are left alone.
int SoundManager::PlayClipForce(const std::shared_ptr<AudioClip>& c, int mask, bool loop, float volumn) {
    if (!c) return -1;
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i) {
        AudioSource* s = InMask(mask, i) ? Channel(i) : nullptr;
        if (!s) continue;
        s->Stop();
        s->clip = c;
        s->loop = loop;
        s->setVolume(volumn);
        s->Play();
        return i;
    }
    return -1;
}

bool SoundManager::IsPlaying(const std::string& soundName, int mask) const {
    const std::string_view name = ClipNameOf(soundName);
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i) {
        AudioSource* s = InMask(mask, i) ? Channel(i) : nullptr;
        // Finished channels keep their clip, so a name match alone does not mean that it is heard.
        if (s && s->clip && s->clip->name() == name) return s->isPlaying();
    }
    return false;
}

// No mask is applied, so this reaches the music channel too.
void SoundManager::Stop(const std::string& clipName) {
    const std::string_view name = ClipNameOf(clipName);
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i)
        if (AudioSource* s = Channel(i); s && s->isPlaying() && s->clip && s->clip->name() == name) s->Stop();
}

// Compares the clip object, not its name.
void SoundManager::StopClip(const std::shared_ptr<AudioClip>& c) {
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i)
        if (AudioSource* s = Channel(i); s && c && s->clip == c && s->isPlaying()) s->Stop();
}

void SoundManager::StopChannel(int i) {
    if (AudioSource* s = Channel(i)) s->Stop();
}

void SoundManager::StopAllExcept(int mask) {
    // Mask 1 stops channels 1 to 7, and mask 254 stops only channel 0.
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i)
        if (!InMask(mask, i)) StopChannel(i);
}

void SoundManager::SetVolume(int i, float newVol) {
    if (AudioSource* s = Channel(i)) s->setVolume(newVol);
}

// Idle channels holding the clip are changed too, but the next play on a channel sets its volume
// anew.
void SoundManager::SetVolume(const std::shared_ptr<AudioClip>& c, float newVol) {
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i)
        if (AudioSource* s = Channel(i); s && c && s->clip == c) s->setVolume(newVol);
}

}  // namespace tolvane

#include "platform/audio/Audio.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
struct State {
    bool mixer = false;
    uint64_t device = 0;  // moves on with every opening of the device
    uint64_t openings = 0;
    std::string driver;
    std::vector<AudioSource*> playing;
    std::vector<AudioSource*> channelOwner;  // mixer channel → source playing on it
    bool hooked = false;
    bool subsystem = false;  // SDL's audio is up (it stays up once started, see Init)
    bool leftOpen = false;   // EndOfProcess silenced the mixer but left its device open
};
State& S() {
    static State s;
    return s;
}
// The rate and the channels the game's sounds are made in (tools/soundgen: 22,050 Hz mono; nothing
// pans). Mixing in them, a clip plays from its file's own samples: nothing is resampled or copied when
// it first plays (the battle music: 9 ms at the start of a scene and 2.4 MB at 44.1 kHz stereo). The
// system's mixer takes the output to the device's rate and to both speakers.
constexpr int kMixRate = 22050;
constexpr int kMixChannels = 1;
// 512 frames at that rate: a buffer of 23 ms, the latency of the 1,024 frames at 44.1 kHz of before.
constexpr int kMixFrames = 512;
constexpr int kInitialChannels = 16;

bool gMuted = false;
// Muting acts only on the value sent to the mixer, so each source keeps its own volume for later.
// A volume of 0.5 becomes 64 of the mixer's 128.
int MixVolume(float v) { return gMuted ? 0 : static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Reserves the first free channel, or enlarges the mixer when all are owned: with 16 taken it asks
// for 32 and hands out channel 16. Returns -1 if the mixer did not grow.
int TakeChannel(AudioSource* s) {
    auto& owners = S().channelOwner;
    for (size_t i = 0; i < owners.size(); ++i)
        if (!owners[i]) {
            owners[i] = s;
            return static_cast<int>(i);
        }
    const int n = static_cast<int>(owners.size());
    const int grown = Mix_AllocateChannels(std::max(kInitialChannels, n * 2));
    owners.resize(static_cast<size_t>(std::max(grown, n)), nullptr);
    if (grown <= n) return -1;
    owners[static_cast<size_t>(n)] = s;
    return n;
}
}  // namespace

bool Audio::Init(bool silent) {
    if (S().mixer) Shutdown();
    if (silent) {
        Log::Info("audio: silent backend (clips keep their timing)");
        return false;
    }
    auto& s = S();
    // SDL's audio stays up once started, device or not: taking it down waits for its device watcher
    // thread (up to a tenth of a second with ALSA), which a start without sound and every exit paid.
    // The watcher ends with the process.
    if (!s.subsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Log::Warning("audio: no audio device ({}); using the silent backend", SDL_GetError());
        return false;
    }
    s.subsystem = true;
    if (s.leftOpen) {
        Mix_CloseAudio();
        s.leftOpen = false;
    }
    if (Mix_OpenAudio(kMixRate, AUDIO_S16SYS, kMixChannels, kMixFrames) < 0) {
        Log::Warning("audio: cannot open the audio device ({}); using the silent backend", Mix_GetError());
        return false;
    }
    s.mixer = true;
    s.device = ++s.openings;
    const char* drv = SDL_GetCurrentAudioDriver();
    s.driver = drv ? drv : "";
    s.channelOwner.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), nullptr);
    int rate = kMixRate, channels = kMixChannels;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Log::Info("audio: SDL2_mixer on the \"{}\" driver, {} Hz, {} channels", s.driver, rate, channels);
    return true;
}

void Audio::Shutdown() {
    if (!Release()) return;
    Mix_CloseAudio();
    Log::Info("audio: device closed");
}

void Audio::EndOfProcess() {
    if (!Release()) return;
    S().leftOpen = true;
    Log::Info("audio: silenced for the exit");
}

bool Audio::Release() {
    auto& s = S();
    const auto playing = s.playing;
    for (AudioSource* src : playing) Stop(*src);
    if (!s.mixer) return false;
    Mix_HaltChannel(-1);
    s.mixer = false;
    s.device = 0;
    s.driver.clear();
    s.channelOwner.clear();
    return true;
}

bool Audio::IsSilent() { return !S().mixer; }
std::string Audio::DriverName() { return S().driver; }
uint64_t Audio::DeviceGeneration() { return S().mixer ? S().device : 0; }

int Audio::PlayingCount() {
    int n = 0;
    // An ended source stays listed until the next Tick, so each one is asked again here.
    for (AudioSource* src : S().playing) n += Playing(*src) ? 1 : 0;
    return n;
}

int Audio::MixerChannelOf(const AudioSource& s) { return s.mPlaying ? s.mChannel : -1; }

void Audio::Start(AudioSource& src) {
    auto& s = S();
    if (src.mPlaying) Stop(src);
    // The hook is added once and outlives Shutdown; a second one would run Tick twice a frame.
    if (!s.hooked) {
        s.hooked = true;
        Engine::AddFrameHook(FramePhase::Timers, [] { Tick(); });
    }
    // Holding the clip separately lets the source's clip field change without releasing the one
    // that sounds.
    src.mPlayingClip = src.clip;
    src.mStart = Time::realtimeAsDouble();
    src.mPlaying = true;
    // With -1 the source is timed by the clock, which is the state left by every early return
    // below.
    src.mChannel = -1;
    s.playing.push_back(&src);
    if (!s.mixer) return;
    Mix_Chunk* chunk = src.clip->MixerChunk();
    if (!chunk) return;  // logged; it keeps its timing silently
    const int ch = TakeChannel(&src);
    if (ch < 0) {
        Log::Warning("audio: no mixer channel free for {}", src.clip->name());
        return;
    }
    // Set before playing, so the sound does not begin at the volume left by the channel's last
    // user.
    Mix_Volume(ch, MixVolume(src.mVolume));
    if (Mix_PlayChannel(ch, chunk, src.loop ? -1 : 0) < 0) {
        Log::Warning("audio: the mixer cannot play {}: {}", src.clip->name(), Mix_GetError());
        // Stop finds the channel through the source, which has none yet, so the reservation must
        // be undone here.
        s.channelOwner[static_cast<size_t>(ch)] = nullptr;
        return;
    }
    src.mChannel = ch;
}

void Audio::Stop(AudioSource& src) {
    auto& s = S();
    // The channel is halted only if this source still owns it, so another source's sound is not
    // cut off.
    if (src.mChannel >= 0 && s.mixer && static_cast<size_t>(src.mChannel) < s.channelOwner.size() &&
        s.channelOwner[static_cast<size_t>(src.mChannel)] == &src) {
        Mix_HaltChannel(src.mChannel);
        s.channelOwner[static_cast<size_t>(src.mChannel)] = nullptr;
    }
    src.mChannel = -1;
    src.mPlaying = false;
    src.mPlayingClip.reset();
    std::erase(s.playing, &src);
}

bool Audio::Playing(const AudioSource& src) {
    if (!src.mPlaying || !src.mPlayingClip) return false;
    // On a channel the mixer decides. A paused channel still counts as playing, so suspending does
    // not make Tick stop its source.
    if (src.mChannel >= 0 && S().mixer) return Mix_Playing(src.mChannel) != 0;
    const double len = src.mPlayingClip->lengthAsDouble();
    // A clip without length ends at once, even when looping.
    if (len <= 0) return false;
    if (src.loop) return true;
    // Frame times are sums of float steps: a microsecond of slack keeps "exactly the clip's length".
    return Time::realtimeAsDouble() - src.mStart < len - 1e-6;
}

void Audio::ApplyVolume(AudioSource& src) {
    if (src.mChannel >= 0 && S().mixer) Mix_Volume(src.mChannel, MixVolume(src.mVolume));
}

// Called by the source's destructor, so that no dangling pointer stays in the playing or channel
// lists.
void Audio::Forget(AudioSource& src) {
    if (src.mPlaying || std::find(S().playing.begin(), S().playing.end(), &src) != S().playing.end()) Stop(src);
}

void Audio::SetMuted(bool muted) {
    gMuted = muted;
    for (AudioSource* src : S().playing) ApplyVolume(*src);
}

bool Audio::muted() { return gMuted; }

void Audio::SetSuspended(bool suspended) {
    if (!S().mixer) return;
    if (suspended)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void Audio::Tick() {
    // Sources whose clip ended give their channel back.
    const auto playing = S().playing;
    for (AudioSource* src : playing)
        if (!Playing(*src)) Stop(*src);
}

}  // namespace engine

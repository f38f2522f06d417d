// Audio clips and sources: WAV reading, the silent backend's timing, and SDL2_mixer on a device.
#include "support/EngineTest.h"

#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Wav.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <thread>

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds, int rate = 22050, double hz = 440) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * i / rate));
    return AudioClip::FromSamples(name, pcm, 1, rate);
}

class AudioTest : public fmtest::EngineTest {
protected:
    AudioSource* NewSource(const std::shared_ptr<AudioClip>& clip, bool loop = false) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
};

}  // namespace

TEST(WavTest, HeaderGivesLengthAndRejectsDamagedFiles) {
    std::vector<int16_t> stereo(44100 * 2 * 3 / 2);  // 1.5 s of stereo at 44.1 kHz
    auto good = wav::Encode16(stereo, 2, 44100);
    wav::Info info;
    std::string err;
    ASSERT_TRUE(wav::Parse(good, info, err)) << err;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames(), 66150u);
    EXPECT_DOUBLE_EQ(info.seconds(), 1.5);

    // A data chunk that claims more than the file holds counts what is there.
    auto cut = good;
    cut.resize(44 + 44100 * 4 / 2);
    ASSERT_TRUE(wav::Parse(cut, info, err)) << err;
    EXPECT_DOUBLE_EQ(info.seconds(), 0.5);

    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        auto v = good;
        std::copy(bytes.begin(), bytes.end(), v.begin() + static_cast<long>(at));
        return v;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"empty", {}},
        {"not RIFF", patched(0, {'R', 'I', 'F', 'X'})},
        {"only the header", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"format chunk cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"compressed format", patched(20, {2, 0})},
        {"no channels", patched(22, {0, 0})},
        {"zero rate", patched(24, {0, 0, 0, 0})},
        {"12-bit samples", patched(34, {12, 0})},
        {"no data chunk", patched(36, {'j', 'u', 'n', 'k'})},
        {"huge format chunk size", patched(16, {0xff, 0xff, 0xff, 0xff})},
    };
    for (const auto& c : bad) {
        err.clear();
        EXPECT_FALSE(wav::Parse(c.bytes, info, err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
}

TEST_F(AudioTest, ClipsLoadByResourcePathWithNameAndLength) {
    auto click = Resources::Load<AudioClip>("Sound/uiClick");
    ASSERT_TRUE(click) << "the build generates Sound/uiClick.wav";
    EXPECT_EQ(click->name(), "uiClick");
    EXPECT_GT(click->length(), 0.01f);
    EXPECT_EQ(click, Resources::Load<AudioClip>("Sound/uiClick"));  // cached

    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/noSuchClip"));
    EXPECT_TRUE(log.Contains("no sound file for resource path \"Sound/noSuchClip\""));
}

TEST_F(AudioTest, DamagedFileIsAnErrorLineNotAClip) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("fm_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Resources/Sound");
    std::ofstream(dir / "Resources/Sound/broken.wav") << "RIFF....WAVEfmt garbage";
    Paths::Init((dir / "data").string(), dir.string(), (dir / "gen").string());
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/broken"));
    EXPECT_TRUE(log.Contains("cannot read")) << "names the file";
    EXPECT_TRUE(log.Contains("broken.wav"));
    Paths::Init({}, FM_CONTENT_DIR, FM_BINARY_DIR "/data");
    fs::remove_all(dir);
}

TEST_F(AudioTest, SilentSourcePlaysForExactlyTheClipsLength) {
    auto* s = NewSource(Tone("beep", 0.5));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Step(29);  // 0.483 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29 / 60.0, 1e-4);
    Step(1);  // 0.5 s: the clip ended
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::PlayingCount(), 0);

    // Play again restarts from the beginning; a pause of the game does not hold sounds.
    s->Play();
    Time::setTimeScale(0);
    Step(15);
    EXPECT_TRUE(s->isPlaying());
    s->Play();
    Step(29);
    EXPECT_TRUE(s->isPlaying()) << "restarted at 0.25 s, so 0.73 s is inside the clip";
    Step(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopStopDisableAndDestroy) {
    auto clip = Tone("hum", 0.25);
    auto* looped = NewSource(clip, true);
    looped->Play();
    Step(120);
    EXPECT_TRUE(looped->isPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());

    auto* noClip = NewSource(nullptr);
    noClip->Play();
    EXPECT_FALSE(noClip->isPlaying());

    // A disabled source stops and refuses to play; destroying a playing one forgets it.
    auto* a = NewSource(clip, true);
    a->Play();
    a->setEnabled(false);
    EXPECT_FALSE(a->isPlaying());
    a->Play();
    EXPECT_FALSE(a->isPlaying());
    auto* b = NewSource(clip, true);
    b->Play();
    EXPECT_EQ(Audio::PlayingCount(), 1);
    GameObject::Destroy(b->gameObject());
    Step();
    EXPECT_EQ(Audio::PlayingCount(), 0);

    // A copy takes the settings but not the playback.
    auto* c = NewSource(clip, true);
    c->setVolume(0.3f);
    c->Play();
    auto* copy = GameObject::Instantiate(c->gameObject())->GetComponent<AudioSource>();
    EXPECT_EQ(copy->clip, clip);
    EXPECT_TRUE(copy->loop);
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    EXPECT_FALSE(copy->isPlaying());
    c->setVolume(7);
    EXPECT_FLOAT_EQ(c->volume(), 1.0f);
}

// With a device the clip goes through SDL2_mixer: its channel plays and the mixed output carries
// the tone. SDL's "dummy" driver counts as a device here: it opens, runs the mixer at real-time pace
// and hands the mixed buffers to the post-mix hook, which is all this test looks at. Where no
// driver at all opens (no sound server and no dummy driver selected) the test is skipped.
TEST_F(AudioTest, ClipReachesTheMixer) {
    if (!Audio::Init(false)) GTEST_SKIP() << "no audio device opens here (SDL: " << SDL_GetError() << ")";
    static std::atomic<int> peak{0};
    peak = 0;
    Mix_SetPostMix(
        [](void*, Uint8* stream, int len) {
            const auto* s = reinterpret_cast<const int16_t*>(stream);
            int p = peak.load();
            for (int i = 0; i < len / 2; ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
            peak = p;
        },
        nullptr);
    const auto tone = Tone("mixed", 0.3);
    auto* s = NewSource(tone);
    s->setVolume(1.0f);
    s->Play();
    // A clip in the mixer's own format (the game's sounds) plays from its file's samples, uncopied;
    // one in another is converted into a copy of about its own size, not the conversion's worst case
    // (16 times the file).
    const Mix_Chunk* chunk = tone->MixerChunk();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->allocated, 0) << "no copy of the samples";
    EXPECT_EQ(chunk->alen, tone->samples() * 2);
    std::vector<int16_t> stereo(44100 * 2 / 5);
    const auto wide = AudioClip::FromSamples("wide", stereo, 2, 44100);
    const Mix_Chunk* converted = wide->MixerChunk();
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->allocated, 1);
    EXPECT_LT(malloc_usable_size(converted->abuf), 2u * converted->alen);
    const int ch = Audio::MixerChannelOf(*s);
    ASSERT_GE(ch, 0) << "the source holds a mixer channel while it plays";
    EXPECT_TRUE(Mix_Playing(ch));
    EXPECT_TRUE(s->isPlaying());

    using namespace std::chrono;
    const auto start = steady_clock::now();
    while (peak < 4000 && steady_clock::now() - start < seconds(2)) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_GE(peak.load(), 4000) << "the tone reached the mixed output (driver " << Audio::DriverName() << ")";
    while (Mix_Playing(ch) && steady_clock::now() - start < seconds(3)) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_FALSE(s->isPlaying()) << "the mixer's end of the clip ends the source";
    Step();
    EXPECT_EQ(Audio::MixerChannelOf(*s), -1);
    Mix_SetPostMix(nullptr, nullptr);
    Audio::Shutdown();
    EXPECT_TRUE(Audio::IsSilent());
}

// The exit silences the mixer without closing its device: nothing plays on, clips going away with
// the process are still let go through the mixer, and an Init after it (here: the next test) gets a
// device of its own that plays.
TEST_F(AudioTest, TheExitSilencesTheMixerAndLeavesNothingForTheNextOpening) {
    if (!Audio::Init(false)) GTEST_SKIP() << "no audio device opens here (SDL: " << SDL_GetError() << ")";
    auto tune = Tone("tune", 2.0);
    auto* music = NewSource(tune, true);
    music->Play();
    const int ch = Audio::MixerChannelOf(*music);
    ASSERT_GE(ch, 0);
    Audio::EndOfProcess();
    EXPECT_TRUE(Audio::IsSilent());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0) << "no mixer channel plays on";
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1) << "the device stays open for the rest of the process";
    tune.reset();
    music->clip.reset();  // the converted chunk is freed with the device still open

    ASSERT_TRUE(Audio::Init(false));
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1) << "one opening, not the old one counted twice";
    auto again = Tone("again", 0.5);
    auto* s = NewSource(again);
    s->Play();
    ASSERT_GE(Audio::MixerChannelOf(*s), 0);
    EXPECT_TRUE(Mix_Playing(Audio::MixerChannelOf(*s)));
    Audio::Shutdown();
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "Shutdown closes the device for good";
}

// The sound manager's eight channels on the silent backend: music on 0, effects on 1..7, the
// player's switches, and the generated clips of every sound the game names.
#include "support/EngineTest.h"

#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/audio/AudioSource.h"

using tolvane::SoundManager;
using namespace engine;

namespace {

// Each test starts with both switches on and the channels set up, and puts the player's switches
// back afterwards. The helpers look at channels by number, since which channel a sound lands on is
// what most of the checks are about.
class SoundManagerTest : public fmtest::EngineTest {
protected:
    // The base comes first to prepare the engine. The switches are then forced on, so a result
    // does not depend on what the save holds, and the channels are made last.
    void SetUp() override {
        EngineTest::SetUp();
        auto& cfg = SaveManager::Instance().globalConfig;
        mSaved = {cfg.isSoundOn, cfg.isMusicOn};
        cfg.isSoundOn = cfg.isMusicOn = true;
        sm.InitAudioSound();
    }
    // The save is a singleton that outlives the test, so the switches must be restored or later
    // tests would inherit them. The base is torn down last.
    void TearDown() override {
        auto& cfg = SaveManager::Instance().globalConfig;
        cfg.isSoundOn = mSaved.first;
        cfg.isMusicOn = mSaved.second;
        EngineTest::TearDown();
    }
    // Gives the clip's own name, not the path it was loaded by, and an empty text if the channel
    // or its clip is missing. A finished channel keeps its clip, so this alone does not show that
    // something plays; PlayingOn does.
    std::string ClipOn(int ch) const {
        AudioSource* s = sm.Channel(ch);
        return s && s->clip ? s->clip->name() : "";
    }
    bool PlayingOn(int ch) const { return sm.Channel(ch) && sm.Channel(ch)->isPlaying(); }
    /// Steps until the clip has had time to end on the silent clock.
    void StepPast(const std::string& path) { StepSeconds(Resources::Load<AudioClip>(path)->length() + 2.0f / 60.0f); }

    // Bound while the fixture is constructed, before SetUp runs. The manager is one shared object,
    // so settings changed on it carry over to later tests unless undone.
    SoundManager& sm = SoundManager::Instance();
    // First the sound switch, then the music switch; SetUp and TearDown must agree on this order.
    std::pair<bool, bool> mSaved;
};

}  // namespace

TEST_F(SoundManagerTest, ChannelsLiveOnOneSurvivingObject) {
    GameObject* host = GameObject::Find("SoundManager");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->GetComponents<AudioSource>().size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(PlayingOn(i)) << "no channel plays on its own";
    sm.InitAudioSound();  // again: the same channels
    EXPECT_EQ(sm.Channel(0)->gameObject(), host);
    // Valid channels are 0 to 7; a number past them gives null, which the helpers above rely on.
    EXPECT_EQ(sm.Channel(8), nullptr);
    EXPECT_NE(host->sceneHandle(), SceneManager::GetActiveScene().handle) << "kept across scene changes";
}

TEST_F(SoundManagerTest, EightEffectsAtOnceDropTheEighthAndLeaveMusicAlone) {
    sm.PlayMusicByName(GlobalConstant::main_city_bgm, true);
    // Eight requests meet seven effect channels: the first seven fill 1 to 7, and the last finds
    // none free and must not fall back on channel 0.
    for (int i = 0; i < 8; ++i) sm.PlaySoundByName(GlobalConstant::battle_kill);
    EXPECT_EQ(ClipOn(0), "mainCityBGM");
    EXPECT_TRUE(PlayingOn(0));
    for (int ch = 1; ch < 8; ++ch) {
        EXPECT_EQ(ClipOn(ch), "battleKill") << ch;
        EXPECT_TRUE(PlayingOn(ch)) << ch;
    }
    auto kill = Resources::Load<AudioClip>(GlobalConstant::battle_kill);
    EXPECT_EQ(sm.PlayClip(kill, SoundManager::AUDIO_FX_MUSK, false, 1), -1) << "the eighth effect is dropped";
    // Without a mask channel 0 is a candidate too, but the music keeps it busy.
    EXPECT_EQ(sm.PlayClip(kill, false), -1) << "all eight channels play";

    // New music replaces the old on channel 0 only; effects free up as their clips end.
    sm.PlayMusicByName(GlobalConstant::battle_bgm, true);
    EXPECT_EQ(ClipOn(0), "battleBGM");
    EXPECT_EQ(ClipOn(1), "battleKill");
    StepPast(GlobalConstant::battle_kill);
    EXPECT_TRUE(PlayingOn(0)) << "looped music goes on";
    // All effects have ended by now, so the lowest channel of the mask is taken again.
    EXPECT_EQ(sm.PlayClip(kill, SoundManager::AUDIO_FX_MUSK, false, 0.5f), 1);
    EXPECT_FLOAT_EQ(sm.Channel(1)->volume(), 0.5f);
}

TEST_F(SoundManagerTest, UniqueSoundWaitsUntilItsClipEnded) {
    sm.PlayUniqueSoundByName(GlobalConstant::ui_click);
    sm.PlayUniqueSoundByName(GlobalConstant::ui_click);
    EXPECT_EQ(ClipOn(1), "uiClick");
    EXPECT_TRUE(PlayingOn(1));
    // Channel 2 is where a second copy would have landed.
    EXPECT_FALSE(PlayingOn(2)) << "already playing: nothing happens";
    // The clip can be asked for by its path or by its bare name, and both must give the same
    // answer.
    EXPECT_TRUE(sm.IsPlaying(GlobalConstant::ui_click, SoundManager::AUDIO_FX_MUSK));
    EXPECT_TRUE(sm.IsPlaying("uiClick", SoundManager::AUDIO_FX_MUSK));

    StepPast(GlobalConstant::ui_click);
    EXPECT_FALSE(sm.IsPlaying("uiClick", SoundManager::AUDIO_FX_MUSK));
    sm.PlayUniqueSoundByName(GlobalConstant::ui_click);
    EXPECT_TRUE(PlayingOn(1)) << "ended, so it plays again";
}

TEST_F(SoundManagerTest, SwitchesGatePlaysButNeverStopWhatPlays) {
    sm.PlayMusicByName(GlobalConstant::main_city_bgm, true);
    // Looped, like the music, so neither can end by itself while the switches are off.
    sm.PlaySoundByName(GlobalConstant::walkInLine, true);
    auto& cfg = SaveManager::Instance().globalConfig;
    cfg.isMusicOn = false;
    cfg.isSoundOn = false;
    // Drops earlier lines, so the check for the missing file sees only what the calls below log.
    log.Clear();
    sm.PlayMusicByName("Sound/notThere");  // not even loaded: no error line for the missing file
    sm.PlayMusicByName(GlobalConstant::battle_bgm);
    sm.PlayMusic(Resources::Load<AudioClip>(GlobalConstant::battle_bgm));
    sm.PlaySoundByName("Sound/notThere");
    sm.PlaySoundByName(GlobalConstant::battle_kill);
    sm.PlaySound(Resources::Load<AudioClip>(GlobalConstant::battle_kill));
    // By now each way in has been tried with the switches off: by name, by clip and as a unique
    // sound.
    sm.PlayUniqueSoundByName(GlobalConstant::ui_click);
    EXPECT_FALSE(log.Contains("notThere"));
    EXPECT_EQ(ClipOn(0), "mainCityBGM");
    EXPECT_TRUE(PlayingOn(0)) << "turning music off leaves the current music playing";
    EXPECT_EQ(ClipOn(1), "walkInLine");
    EXPECT_TRUE(PlayingOn(1));
    // Channel 2 is the first free one, so an effect that slipped past the switch would show here.
    EXPECT_FALSE(PlayingOn(2));

    // Read at each call: switched back on, the next request plays.
    cfg.isMusicOn = true;
    sm.PlayMusicByName(GlobalConstant::battle_bgm, true);
    EXPECT_EQ(ClipOn(0), "battleBGM");
    sm.PlayMusicByName("");
    EXPECT_EQ(ClipOn(0), "battleBGM");
    sm.PlayMusicByName("Sound/notThere");
    EXPECT_TRUE(log.Contains("notThere")) << "with music on a missing clip is an error line";
    // A failed load must leave the current music alone instead of stopping it first.
    EXPECT_TRUE(PlayingOn(0));
}

TEST_F(SoundManagerTest, IsPlayingLooksOnlyAtTheFirstChannelHoldingTheClip) {
    // Channel 1 starts the clip, channel 2 starts it again half-way; when channel 1 has finished
    // the answer is false although channel 2 still plays it.
    const auto& win = GlobalConstant::battle_win;
    const float len = Resources::Load<AudioClip>(win)->length();
    sm.PlaySoundByName(win);
    // Half the clip, so that the second play overlaps the first and has to go to channel 2.
    StepSeconds(len / 2);
    sm.PlaySoundByName(win);
    EXPECT_EQ(ClipOn(2), "battleWin");
    // Channel 1 is now just past its end, while channel 2 has played only half the clip and 0.05
    // s.
    StepSeconds(len / 2 + 0.05f);
    EXPECT_EQ(ClipOn(1), "battleWin") << "the finished channel still holds its clip";
    EXPECT_FALSE(PlayingOn(1));
    EXPECT_TRUE(PlayingOn(2));
    // The effect mask covers channels 1 to 7. Channel 1 is the lowest that holds the clip and has
    // finished, so the search stops there with false.
    EXPECT_FALSE(sm.IsPlaying("battleWin", SoundManager::AUDIO_FX_MUSK));
    // A mask with only bit 2 set skips channel 1 and finds the copy that still plays.
    EXPECT_TRUE(sm.IsPlaying("battleWin", 1 << 2));
    EXPECT_FALSE(sm.IsPlaying("battleWin", SoundManager::AUDIO_BGM_MUSK)) << "no channel of the mask holds it";
}

TEST_F(SoundManagerTest, ForcedPlaysStopsAndVolumes) {
    auto kill = Resources::Load<AudioClip>(GlobalConstant::battle_kill);
    auto door = Resources::Load<AudioClip>(GlobalConstant::openCastleDoor);
    auto bgm = Resources::Load<AudioClip>(GlobalConstant::battle_bgm);
    sm.PlayMusic(bgm, true);
    EXPECT_EQ(sm.PlayClip(door, SoundManager::AUDIO_FX_MUSK, false, 1), 1);
    EXPECT_EQ(sm.PlayClip(kill, SoundManager::AUDIO_FX_MUSK, false, 1), 2);
    EXPECT_EQ(sm.PlayClip(kill, SoundManager::AUDIO_FX_MUSK, false, 1), 3);
    // 0b110 stands for channels 1 and 2. The lowest one is taken and its door sound replaced,
    // which leaves the kill clip on 1, 2 and 3 for the checks below.
    EXPECT_EQ(sm.PlayClipForce(kill, 0b110, false, 0.4f), 1) << "the first channel of the mask, though it plays";
    EXPECT_EQ(ClipOn(1), "battleKill");
    // An empty mask offers no channel, so even a forced play has to give up.
    EXPECT_EQ(sm.PlayClipForce(kill, 0, false, 1), -1);
    EXPECT_EQ(sm.PlayClip(nullptr, false), -1);

    // Given a clip, the volume goes to each channel that holds it; given a number, as further
    // down, only to that channel.
    sm.SetVolume(kill, 0.25f);
    for (int ch : {1, 2, 3}) EXPECT_FLOAT_EQ(sm.Channel(ch)->volume(), 0.25f);
    sm.SetVolume(0, 0.6f);
    EXPECT_FLOAT_EQ(sm.Channel(0)->volume(), 0.6f);

    sm.StopMusic("battleBGM");
    EXPECT_TRUE(PlayingOn(0)) << "StopMusic with a name does nothing";
    // The stop constant holds the clip's name. Unlike IsPlaying, which settles on the first match,
    // Stop goes through all channels holding the clip.
    sm.Stop(GlobalConstant::battle_kill_off);
    for (int ch : {1, 2, 3}) EXPECT_FALSE(PlayingOn(ch)) << ch;
    EXPECT_TRUE(PlayingOn(0));

    // Channels 1 to 3 are free again, so door goes to 1 and kill to 2.
    sm.PlayClip(door, SoundManager::AUDIO_FX_MUSK, false, 1);
    sm.PlayClip(kill, SoundManager::AUDIO_FX_MUSK, false, 1);
    sm.StopClip(door);
    EXPECT_FALSE(PlayingOn(1));
    EXPECT_TRUE(PlayingOn(2));
    sm.StopAllSound();
    EXPECT_FALSE(PlayingOn(2));
    EXPECT_TRUE(PlayingOn(0)) << "music goes on";
    // Started again so that an effect is playing when the music is stopped.
    sm.PlayClip(kill, SoundManager::AUDIO_FX_MUSK, false, 1);
    sm.StopMusic();
    EXPECT_FALSE(PlayingOn(0));
    EXPECT_TRUE(PlayingOn(1)) << "effects go on";
    sm.StopChannel(1);
    EXPECT_FALSE(PlayingOn(1));
    // One number below and one above the valid range; both must be ignored.
    sm.StopChannel(-1);
    sm.StopChannel(8);
    sm.Stop(GlobalConstant::walkInLine_off);  // nothing holds it: harmless
}

// A plain TEST, because the fixture's SetUp would create the very channels that have to be absent
// here.
TEST(SoundManagerBeforeInit, FindsNoChannels) {
    engine::Engine::ResetForTests();  // any channels of earlier tests are gone with the world
    auto& sm = SoundManager::Instance();
    auto kill = Resources::Load<AudioClip>(GlobalConstant::battle_kill);
    // With no channels the answer is the same -1 as when all are busy, so a caller needs no
    // separate check.
    EXPECT_EQ(sm.PlayClip(kill, false), -1);
    EXPECT_EQ(sm.PlayClipForce(kill, SoundManager::AUDIO_BGM_MUSK, false, 1), -1);
    EXPECT_FALSE(sm.IsPlaying("battleKill", SoundManager::AUDIO_FX_MUSK));
    // These two return nothing to compare; the test is that they get through without a channel to
    // work on.
    sm.StopAllSound();
    sm.SetVolume(0, 1);
}

// Every clip the game names is generated by the build, and the music is a loop of reasonable size.
TEST(SoundAssets, EverySoundTheGameNamesLoads) {
    // Must exist before the first load, so that the error count at the end covers all of them.
    engine::LogCapture log;
    const std::string* const sounds[] = {
        &GlobalConstant::battle_lose,    &GlobalConstant::battle_win,      &GlobalConstant::battle_start,
        &GlobalConstant::ui_click,       &GlobalConstant::take_out_card,   &GlobalConstant::set_soldier,
        &GlobalConstant::merge_soldier,  &GlobalConstant::battle_bgm,      &GlobalConstant::battle_kill,
        &GlobalConstant::main_city_bgm,  &GlobalConstant::logo_BGM,        &GlobalConstant::recycel_soldier,
        &GlobalConstant::goldBreakout,   &GlobalConstant::goldFly,         &GlobalConstant::newCardUnlock,
        &GlobalConstant::newCardFly,     &GlobalConstant::chestCardFly,    &GlobalConstant::chestCardCollect,
        &GlobalConstant::mainChestObtain, &GlobalConstant::mainChestFly,   &GlobalConstant::openCastleDoor,
        &GlobalConstant::walkInLine,
    };
    for (const std::string* path : sounds) {
        auto clip = Resources::Load<AudioClip>(*path);
        // Stops the test on a missing clip, since the next lines read its length through the
        // pointer.
        ASSERT_TRUE(clip) << *path;
        EXPECT_GT(clip->length(), 0.02f) << *path;
        EXPECT_LT(clip->length(), 20.5f) << *path;
    }
    for (const std::string* music : {&GlobalConstant::logo_BGM, &GlobalConstant::main_city_bgm, &GlobalConstant::battle_bgm})
        EXPECT_GE(Resources::Load<AudioClip>(*music)->length(), 8.0f) << *music;
    // The stop names are the clip names of their sounds.
    EXPECT_EQ(Resources::Load<AudioClip>(GlobalConstant::battle_bgm)->name(), GlobalConstant::battle_bgm_off);
    // Stop finds channels by clip name, so a stop constant that differed from it would match
    // nothing and the sound would go on without an error.
    EXPECT_EQ(Resources::Load<AudioClip>(GlobalConstant::main_city_bgm)->name(), GlobalConstant::main_city_bgm_off);
    EXPECT_EQ(Resources::Load<AudioClip>(GlobalConstant::battle_kill)->name(), GlobalConstant::battle_kill_off);
    EXPECT_EQ(Resources::Load<AudioClip>(GlobalConstant::walkInLine)->name(), GlobalConstant::walkInLine_off);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SoundManagerTest, TheSaveHoldsTheSwitchesAndWithoutThemNothingPlays) {
    EXPECT_EQ(sm.switches(), &SaveManager::Instance());
    // Without a source for the switches, both kinds of sound count as switched off.
    sm.SetSwitches(nullptr);
    sm.PlayMusicByName(GlobalConstant::battle_bgm);
    sm.PlaySoundByName(GlobalConstant::battle_kill);
    // Put back before the checks, because the manager is shared and would otherwise stay silent in
    // later tests.
    sm.SetSwitches(&SaveManager::Instance());
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(PlayingOn(i));
}

// The loading scene and the real scene files of the start-up loop.
#include "app/LoadingSceneController.h"
#include "app/SplashController.h"

#include "data/GlobalConstant.h"
#include "foundation/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "support/FlowTest.h"

namespace {

class LoadingSceneTest : public fmtest::FlowTest {};

TEST_F(LoadingSceneTest, StartLoadShowsTheLoadingSceneWhichLoadsTheTargetWithItsBar) {
    LoadingSceneController::StartLoad("MainCity");
    EXPECT_EQ(LoadingSceneController::sceneName, "MainCity");
    Step();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "LoadingScene");
    auto* bar = engine::GameObject::Find("Fill")->GetComponent<engine::Image>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::GetActiveScene().name == "MainCity"; }, 120));
    EXPECT_TRUE(log.Contains("loading scene: loading 'MainCity'"));

    // By stage: the stage row's scene.
    DataManager::Instance().InitData();
    LoadingSceneController::StartLoad(int64_t{1});
    EXPECT_EQ(LoadingSceneController::sceneName, DataManager::Instance().csvData.GetBattleStageByID(1)->SceneName);
    log.Clear();
    LoadingSceneController::StartLoad(int64_t{100000});
    EXPECT_TRUE(log.Contains("no stage 100000"));
}

// The shipped scenes, headless: Splash → stage 1's scene for a new player; a second launch as a
// player who won a stage goes to the town, whose autoplay starts the next stage's battle.
TEST_F(LoadingSceneTest, ShippedScenesRunTheStartUpLoop) {
    engine::Engine::SetHeadless(true);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Splash"));
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::GetActiveScene().name == "Battle_Grass"; }, 120));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);  // the splash itself is clean

    // The same install again, as a player who has won a stage.
    Relaunch();
    SaveManager::Instance().Init();
    SaveManager::Instance().playerConfig.curLevelID = 1;
    SaveManager::Instance().SavePlayerCfg();
    log.Clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Splash"));
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::GetActiveScene().name == "MainCity"; }, 120));
    EXPECT_TRUE(log.Contains("splash: loading scene 'MainCity'"));
    EXPECT_TRUE(log.Contains("loading 100%"));
    const std::string next = DataManager::Instance().csvData.GetBattleStageByID(2)->SceneName;
    ASSERT_TRUE(StepUntil([&] { return log.Contains("stage 2: loading battle scene '" + next + "'"); }, 300));
    EXPECT_TRUE(log.Contains("town: stages won 1, next stage 2"));
    ASSERT_TRUE(StepUntil([&] { return engine::SceneManager::GetActiveScene().name == next; }, 10));
}

// The splash's music follows the player's music switch, which comes from the save: on for a new
// player, off once the player has switched it off.
TEST_F(LoadingSceneTest, SplashMusicFollowsTheSavedMusicSwitch) {
    engine::Engine::SetHeadless(true);
    auto& sound = tolvane::SoundManager::Instance();
    for (bool musicOn : {true, false}) {
        Relaunch();
        SaveManager::Instance().globalConfig = GlobalConfig{};  // a new process: nothing read yet
        ASSERT_TRUE(engine::SceneManager::LoadScene("Splash"));
        Step();
        EXPECT_EQ(sound.IsPlaying(GlobalConstant::logo_BGM, tolvane::SoundManager::AUDIO_BGM_MUSK), musicOn) << musicOn;
        sound.StopMusic();
        // The player switches the music off for the next launch.
        SaveManager::Instance().globalConfig.isMusicOn = false;
        ASSERT_TRUE(SaveManager::Instance().SaveGloableCfg());
        Step(2);
    }
}

}  // namespace

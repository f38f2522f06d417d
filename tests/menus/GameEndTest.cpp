// The closing panels of a battle on the shipped battle screen: the end panel's payout paid exactly
// once whatever the order of its buttons, time-out and advertisement callback; pause freezing the
// game and refusing once the battle is over; the settings switches reaching the sound and the save.
#include "app/AutoPlayerEyes.h"
#include "app/AutoPlayerPlanner.h"
#include "app/PracticeBattle.h"
#include "battle/MainBattleController.h"
#include "support/BattleSceneTest.h"
#include "data/BattleStageDefine.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "data/StageRewards.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "menus/FightVsController.h"
#include "menus/GameEndController.h"
#include "menus/UnlockCardContrl.h"
#include "menus/GamePauseController.h"
#include "menus/GameSettingController.h"
#include "menus/MainMenuController.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/EventBus.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/render/Camera.h"
#include "platform/sdk/LocalAdMediationSdk.h"

#include <filesystem>

using engine::EventBus;
using engine::GameObject;
using tolvane::MsgType;

namespace {

class GameEndTest : public fmtest::BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        mEvents.Listen(MsgType::END_BATTLE, [this] { ++ends; });
    }
    void TearDown() override {
        mEvents.Clear();
        BattleSceneTest::TearDown();
    }
    static int64_t SavedGold() { return Reloaded().gold; }
    /// The first stage's battle with its screen, for a player holding `gold`.
    void OpenBattle(int64_t gold) {
        Player().curLevelID = 0;
        Player().gold = gold;
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Battle_Grass"));
        Step(2);
        end = GameObject::Find("GameEnd")->GetComponent<GameEndController>();
        pause = GameObject::Find("GamePause")->GetComponent<GamePauseController>();
        ASSERT_NE(end, nullptr);
        ASSERT_NE(pause, nullptr);
    }
    static engine::Button* Btn(const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        static engine::Button none;
        return go ? go->GetComponent<engine::Button>() : &none;
    }
    static bool Shown(const char* holder, const char* child) {
        auto* t = GameObject::Find(holder)->transform().Find(child);
        return t && t->gameObject()->activeInHierarchy();
    }

    /// A switch of the settings panel (shown or not).
    static engine::Button* Switch(const std::string& path) {
        return GameObject::Find("GameSetting")->transform().Find("Panel/Box/" + path)->gameObject()->GetComponent<engine::Button>();
    }

    /// An active object by name, or by a path below a named object ("GameEnd/Panel/NextBtn").
    static GameObject* FindPath(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* go = GameObject::Find(path.substr(0, slash));
        if (!go || slash == std::string::npos) return go;
        engine::Transform* t = go->transform().Find(path.substr(slash + 1));
        return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
    }
    /// A finger's tap on the centre of the named object's rectangle, through the real touch input.
    void Tap(const std::string& name) {
        GameObject* go = FindPath(name);
        ASSERT_NE(go, nullptr) << name;
        TapAt(CentreOf(go));
    }
    void TapAt(engine::Vector2 at) {
        engine::ScriptedInput::Tap(at);
        StepSeconds(0.5f);
    }
    /// A finger pressed at `from`, dragged to `to` and lifted there.
    void DragFromTo(engine::Vector2 from, engine::Vector2 to) {
        engine::ScriptedInput::Press(from);
        engine::ScriptedInput::Drag(to, 14);
        engine::ScriptedInput::Release();
        StepSeconds(0.6f);
    }
    static engine::Vector2 CentreOf(GameObject* go) {
        engine::ui::UpdateLayout();
        engine::Vector3 c[4];
        go->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return engine::Vector2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
    }
    static bool Active(const std::string& name) { return FindPath(name) != nullptr; }
    static std::string SceneName() { return engine::SceneManager::GetActiveScene().name; }
    // By value: a name read from the tables goes when the splash loads them again.
    void StepUntilScene(std::string name, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && SceneName() != name; ++i) Step();
    }

    /// A phone-sized screen, touch input, no save: the splash and then the first stage.
    void StartNewGame() {
        TouchScreen();
        SaveManager::Instance().Close();
        std::filesystem::remove(dir + "/" + SaveManager::kFileName);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Splash"));
        StepUntilScene(DataManager::Instance().csvData.GetBattleStageByID(1)->SceneName, 20);
    }

    int ends = 0;
    GameEndController* end = nullptr;
    GamePauseController* pause = nullptr;
    engine::EventSubscriptions mEvents;
};

// Whatever comes in whatever order, the gold is paid once, single or doubled, and the battle ends once.
// The back key is the next button, when a finger could press it.
TEST_F(GameEndTest, PayoutIsSettledExactlyOnce) {
    enum Act { Next, Double, Timeout, AdOk, AdFailed, Back };
    struct Case {
        const char* name;
        std::vector<Act> steps;
        int64_t paid;
    };
    const Case cases[] = {
        {"next pressed twice", {Next, Next}, 30},
        {"no video: the time-out gives the buttons back, next pays single", {Double, Timeout, Next}, 30},
        {"a failed video gives the buttons back", {Double, AdFailed, Next}, 30},
        {"a watched video pays double", {Double, AdOk}, 60},
        {"next, then a late video callback", {Next, AdOk}, 30},
        {"a video, then next and the time-out", {Double, AdOk, Next, Timeout}, 60},
        {"the time-out after next re-enables nothing", {Double, Next, Timeout, Next}, 30},
        {"the back key pays single, once", {Back, Back}, 30},
        {"the back key waits while the video is fetched", {Double, Back, AdOk, Back}, 60},
    };
    engine::Input::Install();
    for (const Case& c : cases) {
        ends = 0;
        OpenBattle(1000);
        Player().curLevelID = 1;  // the battle counted the win and owes its gold
        Player().unpaidBattleGold = 30;
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        EventBus::Broadcast(MsgType::BATTLE_WIN, int32_t(30));
        Step();
        ASSERT_TRUE(Shown("GameEnd", "Panel/WinPanel")) << c.name;
        for (Act s : c.steps) {
            switch (s) {
                case Next: Btn("NextBtn")->Click(); break;
                case Double: Btn("DoubleBtn")->Click(); break;
                case Timeout: StepSeconds(GameEndController::kAdTimeout + 0.2f); break;
                case AdOk: end->WatchCallBack(true, "", 0); break;
                case AdFailed: end->WatchCallBack(false, "", 0); break;
                case Back: engine::Input::FeedKeyDown(engine::KeyCode::Escape); break;
            }
            Step();
        }
        const bool leaving = ends > 0 || end->payoutStarted();
        StepSeconds(6);  // the coins fly and the battle ends
        EXPECT_TRUE(leaving) << c.name;
        EXPECT_EQ(ends, 1) << c.name;
        EXPECT_EQ(SavedGold(), 1000 + c.paid) << c.name;
        EXPECT_EQ(Player().unpaidBattleGold, 0) << c.name << ": the debt goes with the payout";
    }
}

TEST_F(GameEndTest, TimeOutWithoutVideoGivesBothButtonsBackAndShowsWhy) {
    OpenBattle(0);
    EventBus::Broadcast(MsgType::BATTLE_LOSE, int32_t(12));
    Step();
    EXPECT_TRUE(Shown("GameEnd", "Panel/LosePanel"));
    StepSeconds(2);  // the loss's own flight pays nothing
    EXPECT_EQ(SavedGold(), 0);
    Btn("DoubleBtn")->Click();
    StepSeconds(4);
    EXPECT_FALSE(Btn("NextBtn")->interactable);
    EXPECT_FALSE(Btn("DoubleBtn")->interactable);
    StepSeconds(1.5f);
    EXPECT_TRUE(Btn("NextBtn")->interactable);
    EXPECT_TRUE(Btn("DoubleBtn")->interactable);
    EXPECT_TRUE(Shown("GameEnd", "Panel/NoAd"));
    EXPECT_EQ(ends, 0);
}

// A battle that earned nothing offers no doubling and flies no coins; Next still ends it.
TEST_F(GameEndTest, NothingEarnedHidesTheDoubleAndTheFlight) {
    for (const bool win : {false, true}) {
        SCOPED_TRACE(win ? "won" : "lost");
        OpenBattle(0);
        EventBus::Broadcast(win ? MsgType::BATTLE_WIN : MsgType::BATTLE_LOSE, int32_t(0));
        engine::Transform* coinsAt = GameObject::Find("GameEnd")->transform().Find("Panel/Coins");
        // Held weakly: Next ends the battle, and the panel with its coins goes.
        engine::Ref<FlyIconAnim> coins = coinsAt ? coinsAt->gameObject()->GetComponent<FlyIconAnim>() : nullptr;
        ASSERT_TRUE(coins);
        bool flew = false;
        for (int f = 0; f < 120; ++f) {
            Step();
            flew = flew || (coins && coins->flying());
        }
        EXPECT_FALSE(Shown("GameEnd", "Panel/DoubleBtn")) << "no video doubles nothing";
        Btn("NextBtn")->Click();
        for (int f = 0; f < 120 && ends == 0; ++f) {
            Step();
            flew = flew || (coins && coins->flying());
        }
        EXPECT_FALSE(flew) << "no coins fly for 0 gold";
        EXPECT_EQ(ends, 1);
        ends = 0;
    }
}

// A panel gone before its time-out (the scene left) leaves nothing behind that could still pay.
TEST_F(GameEndTest, PanelGoneCancelsItsTimeOut) {
    OpenBattle(0);
    EventBus::Broadcast(MsgType::BATTLE_WIN, int32_t(5));
    Step();
    Btn("DoubleBtn")->Click();
    Step();
    ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
    StepSeconds(6);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(SavedGold(), 0);
}

TEST_F(GameEndTest, PauseFreezesTheGameWhileItsPanelPopsInOnRealTime) {
    OpenBattle(0);
    EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
    Step();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const float game = engine::Time::time();
    GameObject* box = GameObject::Find("GamePause")->transform().Find("Panel/Box")->gameObject();
    const float before = box->transform().localScale().x;
    StepSeconds(0.5f);
    EXPECT_EQ(engine::Time::time(), game) << "game time stands still";
    EXPECT_NE(box->transform().localScale().x, before) << "the box animated on real time";
    EXPECT_NEAR(box->transform().localScale().x, 1.0f, 0.01f);
    Btn("ContinueBtn")->Click();
    Step();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("GamePause", "Panel"));
}

// Once the battle is decided (a win is saved at once) the pause panel no longer opens: leaving
// through it would replay a stage already counted.
TEST_F(GameEndTest, PauseIsRefusedOnceTheBattleHasEnded) {
    OpenBattle(0);
    EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
    Step();
    ASSERT_TRUE(pause->paused());
    EventBus::Broadcast(MsgType::AFTER_VS_BEGIN_BATTLE, false);  // one side is empty
    Step();
    EXPECT_FALSE(pause->paused()) << "an open pause panel closes";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
    Step();
    EXPECT_FALSE(pause->paused());
    EXPECT_FALSE(Shown("GamePause", "Panel"));
    pause->QuitToFormation();  // its button is out of reach; the call itself refuses too
    Step(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Battle_Grass");
    EXPECT_TRUE(GameObject::Find("GameEnd") != nullptr) << "the scene was not reloaded";
}

TEST_F(GameEndTest, LeavingThroughPauseReloadsTheSameStageAndSavesNothing) {
    OpenBattle(0);
    EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
    Step();
    Btn("QuitBtn")->Click();
    Step(3);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Battle_Grass");
    EXPECT_FALSE(GameObject::Find("GamePause")->GetComponent<GamePauseController>()->paused());
    Reloaded();
    EXPECT_EQ(Player().curLevelID, 0);
}

// The switches reach the sound manager at once and are what a restart reads, in the battle and in town.
TEST_F(GameEndTest, SettingsSwitchesReachTheSoundAndSurviveARestart) {
    for (const std::string& scene : {std::string("Battle_Grass"), GlobalConstant::Scene_main_city}) {
        SaveManager::Instance().globalConfig.isMusicOn = true;
        SaveManager::Instance().globalConfig.isSoundOn = true;
        ASSERT_TRUE(SaveManager::Instance().SaveGloableCfg());
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        Step(2);
        EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
        Step();
        ASSERT_TRUE(Shown("GameSetting", "Panel")) << scene;
        EXPECT_TRUE(Shown("GameSetting", "Panel/Box/Music/OnBtn"));
        EXPECT_FALSE(Shown("GameSetting", "Panel/Box/Music/OffBtn"));
        auto& sound = tolvane::SoundManager::Instance();
        sound.InitAudioSound();
        sound.PlayMusicByName(GlobalConstant::main_city_bgm);
        Switch("Music/OnBtn")->Click();
        Switch("Sound/OnBtn")->Click();
        Step();
        EXPECT_FALSE(Shown("GameSetting", "Panel/Box/Music/OnBtn")) << scene;
        EXPECT_TRUE(Shown("GameSetting", "Panel/Box/Sound/OffBtn")) << scene;
        EXPECT_FALSE(sound.IsPlaying(GlobalConstant::main_city_bgm, tolvane::SoundManager::AUDIO_BGM_MUSK));
        Reloaded();
        EXPECT_FALSE(SaveManager::Instance().globalConfig.isMusicOn) << scene;
        EXPECT_FALSE(SaveManager::Instance().globalConfig.isSoundOn) << scene;
        // And back on: the town's music starts once.
        Switch("Music/OffBtn")->Click();
        Step();
        EXPECT_TRUE(sound.IsPlaying(GlobalConstant::main_city_bgm, tolvane::SoundManager::AUDIO_BGM_MUSK)) << scene;
        Reloaded();
        EXPECT_TRUE(SaveManager::Instance().globalConfig.isMusicOn) << scene;
        Btn("CloseBtn")->Click();
        EXPECT_FALSE(Shown("GameSetting", "Panel"));
    }
}

}  // namespace

// The battle button brings up the "VS" panel with the two army sizes; it leaves by itself.
TEST_F(GameEndTest, BattleButtonShowsTheTwoArmySizesForAMoment) {
    for (int cell : {1, 2, 3}) Player().AddArmy(cell, 1, 1);
    OpenBattle(0);
    auto* vs = GameObject::Find("FightVs")->GetComponent<FightVsController>();
    ASSERT_NE(vs, nullptr);
    EXPECT_FALSE(vs->shown());
    auto* battle = GameObject::Find("Battle")->GetComponent<BattleController>();
    const size_t enemies = battle->GetEnemyArmy().size(), knights = battle->GetKnightArmy().size();
    ASSERT_NE(enemies, knights) << "the two labels can be told apart";
    Btn("BattleBtn")->Click();
    Step();
    EXPECT_TRUE(vs->shown());
    EXPECT_EQ(vs->redCount.Get()->text, std::to_string(enemies));
    EXPECT_EQ(vs->blueCount.Get()->text, std::to_string(knights));
    StepSeconds(FightVsController::kShowSeconds + 0.2f);
    EXPECT_FALSE(vs->shown());
}

namespace {

// From the town through three stages and back each time, by taps on the real buttons: the fight
// button, the battle button, the end panel's Next. The save ends three stages on with every
// battle's gold paid once.
// The stage's new-unit card shows until it is collected, and never again for that stage: not when
// the stage is entered again after a loss, nor after a restart.
TEST_F(GameEndTest, TheUnlockCardShowsUntilItIsCollectedAndNeverAgain) {
    ASSERT_GT(DataManager::Instance().csvData.GetBattleStageByID(3)->UnlockSoldierID, 0);
    auto enter = [&] {
        Player().curLevelID = 2;  // stage 3 is next
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Battle_Grass"));
        Step(2);
        engine::EventBus::Broadcast(MsgType::SHOW_UNLOCK_PANEL, engine::Vector3(0, 0, 0));
        Step();
    };
    auto card = [] {
        GameObject* go = GameObject::Find("UnlockCard");
        return go ? go->GetComponent<UnlockCardContrl>() : nullptr;
    };
    enter();
    ASSERT_NE(card(), nullptr);
    enter();
    ASSERT_NE(card(), nullptr) << "not collected yet: it shows again";
    card()->OnClickGet();
    StepSeconds(2);
    SavedGold();  // a restart
    EXPECT_EQ(Player().maxUnlockLvInBattle, 3);
    enter();
    EXPECT_EQ(card(), nullptr) << "collected: it stays away";
}

TEST_F(GameEndTest, ScriptedPlayThroughOfThreeStagesThroughTheButtons) {
    TouchScreen();
    Player().curLevelID = 0;
    Player().gold = 0;
    for (int cell = 0; cell < 15; ++cell) Player().AddArmy(cell, 48, 25);  // an army that wins
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    int64_t paidSoFar = 0;
    int32_t won = -1;
    engine::EventSubscriptions sub;
    sub.Listen(MsgType::BATTLE_WIN, [&](int32_t g) { won = g; });
    auto tap = [&](const char* name) { Tap(name); };
    ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
    Step(3);
    for (int stage = 1; stage <= 3; ++stage) {
        if (auto* go = GameObject::Find("MenuCanvas"))
            if (auto* m = go->GetComponent<MainMenuController>()) m->StopAllRoutines();  // no headless autoplay: we tap
        StepSeconds(5);  // map rewards fly, if any
        paidSoFar = SavedGold();
        tap("BtnFight");
        ASSERT_NE(engine::SceneManager::GetActiveScene().name, GlobalConstant::Scene_main_city) << stage;
        StepSeconds(1.5f);
        if (GameObject* collect = GameObject::Find("BtnGet")) collect->GetComponent<engine::Button>()->Click();
        StepSeconds(0.5f);
        won = -1;
        tap("BattleBtn");
        for (int i = 0; i < 60 * 120 && won < 0; ++i) Step();
        ASSERT_GE(won, 0) << "stage " << stage << " was won";
        StepSeconds(0.5f);
        tap("NextBtn");
        for (int i = 0; i < 60 * 10 && engine::SceneManager::GetActiveScene().name != GlobalConstant::Scene_main_city; ++i) Step();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, GlobalConstant::Scene_main_city) << stage;
        Step(3);
        EXPECT_EQ(SavedGold(), paidSoFar + won) << "stage " << stage << ": its gold paid once";
        EXPECT_EQ(Player().curLevelID, stage);
    }
    engine::Input::Reset();
}

// The stage-map reward a stage pays when the town opens after its win: gold, a box or none. A
// stage that is a multiple of five is not on the map after it is won, so it pays nothing.
StageRewardKind MapReward(int stage) {
    const BattleStageDefine* row = DataManager::Instance().csvData.GetBattleStageByID(stage);
    if (!row || stage % 5 == 0) return StageRewardKind::None;
    const StageRewardKind kind = StageRewards::KindOf(*row);
    return kind == StageRewardKind::Gold || kind == StageRewardKind::Box ? kind : StageRewardKind::None;
}

// From a new save through the splash, ten stages won by taps on the real buttons and drags on the
// grid: the starting army until a battle is lost (one is made sure of by selling all squads but one
// on the recycle area), then units bought with the battle screen's buy button and equal squads
// merged before each battle.
// After every battle the save holds what the screen showed: the stage counted only for a win, the
// panel's gold paid once, each won stage's map reward paid once and its box counted.
TEST_F(GameEndTest, ScriptedPlayThroughOfTenStagesFromANewSave) {
    const std::string stage1 = DataManager::Instance().csvData.GetBattleStageByID(1)->SceneName;
    StartNewGame();
    ASSERT_EQ(SceneName(), stage1) << "a new player goes from the splash into stage 1";
    ASSERT_EQ(Player().curLevelID, 0);

    engine::EventSubscriptions sub;
    int32_t result = -1;
    bool won = false;
    sub.Listen(MsgType::BATTLE_WIN, [&](int32_t g) { result = g, won = true; });
    sub.Listen(MsgType::BATTLE_LOSE, [&](int32_t g) { result = g, won = false; });
    AutoPlayerEyes eyes;
    int losses = 0, bought = 0;
    bool sold = false;
    for (int battle = 1; battle <= 30 && Player().curLevelID < 10; ++battle) {
        const int stage = Player().NextLevel();
        SCOPED_TRACE("battle " + std::to_string(battle) + ", stage " + std::to_string(stage));
        StepSeconds(1.5f);  // the screen's panels pop in
        if (Active("UnlockCard/Bg/Box/Face/BtnGet")) {
            // The new unit is named on its card, and this stage's shop sells it.
            const BattleStageDefine* row = DataManager::Instance().csvData.GetBattleStageByID(stage);
            ASSERT_NE(row, nullptr);
            const KnightArmyDefine* unit = DataManager::Instance().csvData.GetKnightArmyByID(row->UnlockSoldierID);
            ASSERT_NE(unit, nullptr) << "the panel shows only for a stage that unlocks a unit";
            EXPECT_EQ(FindPath("UnlockCard/Bg/Box/Face/UnitName")->GetComponent<engine::Text>()->text, unit->SoldierName);
            EXPECT_NE(std::find(row->DropKnightIDs.begin(), row->DropKnightIDs.end(), unit->ID), row->DropKnightIDs.end());
        }
        for (const char* collect : {"UnlockGrid/Box/Face/BtnGet", "UnlockCard/Bg/Box/Face/BtnGet"})
            if (Active(collect)) Tap(collect);
        auto* field = GameObject::Find("Battle")->GetComponent<BattleController>();
        if (losses == 0 && !sold && stage >= 3) {
            // All squads but one go to the recycle area: this battle is lost, whatever the tuning.
            const engine::Vector3 bin = engine::Camera::main()->WorldToScreenPoint(field->RecycleArea()->transform().position());
            const AutoPlayerSight sight = eyes.Look();
            int kept = 0;
            for (const SeenCell& c : sight.grid)
                if (!c.unit.empty() && kept++ > 0) DragFromTo(c.screen, engine::Vector2(bin.x, bin.y));
            ASSERT_EQ(field->GetKnightArmy().size(), 1u) << "the recycle area took the squads";
            sold = true;
        }
        if (losses > 0) {
            // Before each retry the gold goes into units, bought on the screen.
            for (int i = 0; i < 40; ++i) {
                const AutoPlayerSight sight = eyes.Look();
                if (sight.price < 0 || sight.gold < sight.price || sight.FreeCells() == 0) break;
                const int64_t gold = SavedGold();
                Tap("BuyBtn");
                ASSERT_TRUE(Active("ObtainNewArmy/Card/Face/GetBtn")) << "the bought unit is shown";
                Tap("ObtainNewArmy/Card/Face/GetBtn");
                ASSERT_EQ(SavedGold(), gold - sight.price) << "a unit costs the price on the button";
                ++bought;
                // Equal squads merge, dragged one onto the other.
                for (int m = 0; m < 10; ++m) {
                    const auto merge = AutoPlayerPlanner::GridMerge(eyes.Look());
                    if (!merge) break;
                    DragFromTo(merge->from, merge->to);
                }
            }
        }
        const int64_t before = SavedGold();
        const PlayerConfig was = Player();
        result = -1;
        Tap("BattleBtn");
        for (int i = 0; i < 60 * 180 && result < 0; ++i) Step();
        ASSERT_GE(result, 0) << "the battle ended";
        StepSeconds(0.5f);
        GameObject* award = FindPath("GameEnd/Panel/Award/AwardGold");
        ASSERT_NE(award, nullptr);
        EXPECT_EQ(award->GetComponent<engine::Text>()->text, std::to_string(result)) << "the panel shows the battle's gold";
        EXPECT_TRUE(Shown("GameEnd", won ? "Panel/WinPanel" : "Panel/LosePanel"));
        Tap("NextBtn");
        StepUntilScene(GlobalConstant::Scene_main_city, 10);
        ASSERT_EQ(SceneName(), GlobalConstant::Scene_main_city);
        if (auto* m = GameObject::Find("MenuCanvas")->GetComponent<MainMenuController>()) m->autoPlayDelay = -1;  // we tap
        // An interstitial may cover the town after the payout; headless it closes itself.
        auto& ads = dynamic_cast<engine::sdk::LocalAdMediationSdk&>(engine::sdk::AdMediationSdk::Instance());
        for (int i = 0; i < 60 * 30 && ads.IsShowing(); ++i) Step();
        StepSeconds(3);  // a map reward's coins fly
        int64_t expected = before + result;
        const StageRewardKind reward = won ? MapReward(stage) : StageRewardKind::None;
        if (reward == StageRewardKind::Gold) expected += std::stoll(DataManager::Instance().csvData.GetBattleStageByID(stage)->UnlockItemValue);
        EXPECT_EQ(SavedGold(), expected) << (won ? "won" : "lost") << ": the battle's gold and the map reward, each once";
        EXPECT_EQ(Player().unpaidBattleGold, 0);
        EXPECT_EQ(Player().curLevelID, was.curLevelID + (won ? 1 : 0));
        EXPECT_EQ(Player().boxCount, was.boxCount + (reward == StageRewardKind::Box ? 1 : 0));
        if (reward != StageRewardKind::None) {
            EXPECT_EQ(Player().maxUnlockLvOutBattle, stage) << "the reward is marked paid";
        }
        GameObject* counter = FindPath("MenuCanvas/GoldBar/Gold");
        ASSERT_NE(counter, nullptr);
        // The counter counts up as the coins arrive.
        for (int i = 0; i < 60 * 8 && counter->GetComponent<engine::Text>()->text != std::to_string(Player().gold); ++i) Step();
        EXPECT_EQ(counter->GetComponent<engine::Text>()->text, std::to_string(Player().gold)) << "the town's counter shows the saved gold";
        if (!won) ++losses;
        if (Player().curLevelID >= 10) break;
        Tap("BtnFight");
        ASSERT_NE(SceneName(), GlobalConstant::Scene_main_city) << "the fight button enters the next battle";
    }
    EXPECT_EQ(Player().curLevelID, 10);
    EXPECT_GE(losses, 1);
    EXPECT_GT(bought, 0);
    for (int s = 1; s <= 10; ++s)
        for (int cell : DataManager::Instance().csvData.GetBattleStageByID(s)->UnlockGridIndex)
            if (cell >= 0) {
                EXPECT_FALSE(Player().IsLock(cell)) << "stage " << s << " unlocks cell " << cell;
            }
    engine::Input::Reset();
}

// A new player's first session, from a new save through the splash, played with a finger that goes
// where the hand points: the hints come one at a time in their order (buy, merge, battle, then the
// camp on the second stage), each exactly once, and under each hand the topmost touchable thing is
// what the hint asks for. A panel in front (the card of the bought unit, the new cell on stage 2)
// keeps the next hint waiting instead of dropping it.
TEST_F(GameEndTest, FirstSessionShowsEachHintOnceInOrderOnItsTarget) {
    StartNewGame();
    ASSERT_EQ(Player().curLevelID, 0);

    // Every hand that appears: what is under its fingertip when it appears.
    struct Seen {
        std::string what;
        engine::Vector2 at;
        bool panelOpen;
    };
    std::vector<Seen> hints;
    int guideBefore = 0;
    AutoPlayerEyes eyes;
    auto panelOpen = [] {
        return Active("ObtainNewArmy/Card") || Active("UnlockGrid/Box") || Active("UnlockCard/Bg");
    };
    const int hook = engine::Engine::AddFrameHook(engine::FramePhase::LateUpdate, [&] {
        GameObject* guide = GameObject::Find(BattleGuide::kObjectName);
        engine::Transform* hand = guide ? guide->transform().Find("Hand") : nullptr;
        const int shown = hand && hand->gameObject()->activeInHierarchy() ? guide->GetInstanceID() : 0;
        if (shown && shown != guideBefore) {
            engine::ui::UpdateLayout();
            auto* rt = hand->gameObject()->GetComponent<engine::RectTransform>();
            engine::Vector3 c[4];
            rt->GetWorldCorners(c);
            const engine::Vector2 tip(c[0].x + (c[2].x - c[0].x) * rt->pivot.x, c[0].y + (c[2].y - c[0].y) * rt->pivot.y);
            std::string what = "nothing";
            const auto hits = engine::EventSystem::RaycastAll(tip);
            if (!hits.empty()) {
                what = hits.front().gameObject->name();
                for (engine::Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
                    if (t->gameObject()->GetComponent<engine::Button>()) {
                        what = t->gameObject()->name();
                        break;
                    }
            } else {
                // Nothing of the interface there: the squad on the grid whose cell is under the finger.
                for (const SeenCell& cell : eyes.Look().grid)
                    if (!cell.unit.empty() && glm::length(cell.screen - tip) < 30) what = "squad " + std::to_string(cell.unit.id);
            }
            hints.push_back({what, tip, panelOpen()});
        }
        guideBefore = shown;
    });
    auto waitForHint = [&](size_t n) {
        for (int i = 0; i < 60 * 5 && hints.size() < n; ++i) Step();
        return hints.size() >= n;
    };

    // Stage 1: buy.
    ASSERT_TRUE(waitForHint(1));
    EXPECT_EQ(hints[0].what, "BuyBtn");
    TapAt(hints[0].at);
    ASSERT_TRUE(Active("ObtainNewArmy/Card/Face/GetBtn")) << "the tap bought a unit";
    StepSeconds(1);
    EXPECT_EQ(hints.size(), 1u) << "no hint over the card";
    Tap("ObtainNewArmy/Card/Face/GetBtn");

    // Two equal squads stand: merge one onto the other, as the hand slides.
    ASSERT_TRUE(waitForHint(2));
    EXPECT_EQ(hints[1].what, "squad 1");
    auto* screen = GameObject::Find("BattleScreen")->GetComponent<MainBattleController>();
    const engine::Vector2 onto = screen->GuideTargets()[BattleGuide::Merge].to;
    DragFromTo(hints[1].at, onto);
    const int64_t merged = DataManager::Instance().csvData.GetKnightArmyByID(1)->LevelUpId;
    EXPECT_TRUE(std::any_of(Player().armyCells.begin(), Player().armyCells.end(), [&](const PlayerFormationCell& c) { return c.armyID == merged; }))
        << "the drag the hand showed merged two squads";

    // Then the battle.
    ASSERT_TRUE(waitForHint(3));
    EXPECT_EQ(hints[2].what, "BattleBtn");
    int32_t result = -1;
    engine::EventSubscriptions sub;
    sub.Listen(MsgType::BATTLE_WIN, [&](int32_t g) { result = g; });
    TapAt(hints[2].at);
    for (int i = 0; i < 60 * 180 && result < 0; ++i) Step();
    ASSERT_GE(result, 0) << "stage 1 is won";
    StepSeconds(0.5f);
    Tap("NextBtn");
    StepUntilScene(GlobalConstant::Scene_main_city, 10);
    if (auto* m = GameObject::Find("MenuCanvas")->GetComponent<MainMenuController>()) m->autoPlayDelay = -1;
    StepSeconds(3);
    Tap("BtnFight");
    StepSeconds(1.5f);

    // Stage 2: the new cell's panel first; the camp's hint waits behind it.
    ASSERT_TRUE(Active("UnlockGrid/Box/Face/BtnGet")) << "stage 2 promises a cell";
    // The panel pictures the cell, between its title and its button.
    {
        GameObject* picture = FindPath("UnlockGrid/Box/Face/Picture");
        ASSERT_NE(picture, nullptr);
        const auto* image = picture->GetComponent<engine::Image>();
        ASSERT_TRUE(image && image->sprite());
        EXPECT_EQ(image->sprite()->name, "cell");
        auto edge = [](const char* path, bool top) {
            engine::Vector3 c[4];
            FindPath(path)->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
            return top ? c[1].y : c[0].y;
        };
        engine::ui::UpdateLayout();
        EXPECT_LE(edge("UnlockGrid/Box/Face/Picture", true), edge("UnlockGrid/Box/Face/Title", false));
        EXPECT_GE(edge("UnlockGrid/Box/Face/Picture", false), edge("UnlockGrid/Box/Face/BtnGet", true));
    }
    EXPECT_EQ(hints.size(), 3u) << "nothing shows over the panel";
    Tap("UnlockGrid/Box/Face/BtnGet");
    ASSERT_TRUE(waitForHint(4));
    EXPECT_EQ(hints[3].what, "CampBtn");
    TapAt(hints[3].at);
    StepSeconds(3);

    engine::Engine::RemoveFrameHook(hook);
    std::vector<std::string> order;
    for (const Seen& h : hints) order.push_back(h.what);
    EXPECT_EQ(order, (std::vector<std::string>{"BuyBtn", "squad 1", "BattleBtn", "CampBtn"})) << "each hint once, in order";
    for (const Seen& h : hints) EXPECT_FALSE(h.panelOpen) << h.what << " showed over a panel";
    EXPECT_EQ(Player().guideSeen, 0b1111) << "every hint is saved as followed";
    engine::Input::Reset();
}

// A practice battle (--stage) on a new save plays stage 1 with the starting army, and shows no hint:
// hints belong to a real save's first session.
TEST_F(GameEndTest, APracticeBattleOnANewSaveShowsNoHint) {
    PracticeBattle::Enable(1, {});
    StartNewGame();
    int shown = 0;
    for (int i = 0; i < 60 * 4; ++i) {
        Step();
        GameObject* guide = GameObject::Find(BattleGuide::kObjectName);
        engine::Transform* hand = guide ? guide->transform().Find("Hand") : nullptr;
        shown += hand && hand->gameObject()->activeInHierarchy();
    }
    PracticeBattle::ResetForTests();
    EXPECT_TRUE(Active("Bottom/BuyBtn")) << "the battle screen is up";
    EXPECT_EQ(shown, 0) << "frames with a hint's hand";
}

}  // namespace

// The town's real-time rewards on an injected wall clock: the warehouse's gold against time and a
// clock moved by hand, the reward box's cool-down and advertisement, and the box card taken once.
#include "support/BattleSceneTest.h"
#include "battle/FarmerStateContrl.h"
#include "battle/GoldProduceContrl.h"
#include "data/GlobalConstant.h"
#include "platform/SceneManager.h"
#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "menus/MenuMsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "menus/BoxRewardCard.h"
#include "menus/MainMenuController.h"
#include "menus/BoxRewardPanel.h"
#include "menus/MainMenuBoxContrl.h"
#include "menus/ReceiveTimeRewardPanel.h"
#include "platform/EventBus.h"
#include "platform/EventSubscriptions.h"
#include "platform/ui/Text.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

using engine::GameObject;
using tolvane::Utils;
using namespace std::chrono;

namespace {

// Sets the saved player state and the wall clock by hand, calls the reward code directly or
// through a loaded town, and checks both the live config and a copy read back from the save. Two
// clocks run side by side: steps advance frames and animations, while the wall clock stands still
// until a test assigns `now`. Stored gold and cool-downs are computed from saved start times, so
// moving `now` forward or back is enough to test them. Actions that pay out are repeated on
// purpose, with the saved state showing that they paid once. The times below are offsets from this
// start.
constexpr int64_t kStart = 1714564800;  // 2024-05-01 12:00 UTC

class TownEconomyTest : public fmtest::BattleSceneTest {
protected:
    void SetUp() override {
        fmtest::BattleSceneTest::SetUp();
        Utils::SetDeviceClock([this] { return system_clock::time_point(seconds(now)); });
    }
    void TearDown() override {
        Utils::SetDeviceClock(nullptr);
        fmtest::BattleSceneTest::TearDown();
    }
    /// `count` boxes whose cool-down is long over, and one free cell (saved).
    static void GiveReadyBoxes(int count) {
        PlayerConfig& p = Player();
        p.InitArmyCells();
        p.UnlockArmyCell(0);
        p.boxCount = count;
        p.openBoxTime = kStart - 1000000;
        SaveManager::Instance().SavePlayerCfg();
    }
    /// Saves the player record and opens the town on it, its auto play off.
    bool OpenTown(int frames = 2) {
        SaveManager::Instance().SavePlayerCfg();
        if (!engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city)) return false;
        Step(frames);
        GameObject::Find("MenuCanvas")->GetComponent<MainMenuController>()->autoPlayDelay = -1;
        return true;
    }
    int64_t now = kStart;
};

TEST_F(TownEconomyTest, WarehouseGoldGrowsWithRealTimeUpToItsCapacity) {
    Player().curLevelID = 4;
    Player().saveTime = kStart;
    // Speed is gold per hour and cap is the most the warehouse holds; both follow from the
    // player's level.
    const auto [speed, cap] = ReceiveTimeRewardPanel::Production(Player());
    ASSERT_GT(speed, 0);
    // 1.5 hours at 1000 an hour give 1500; the next line gives the same time a capacity of 700,
    // which cuts it off.
    EXPECT_EQ(ReceiveTimeRewardPanel::StoredGold(kStart + 90 * 60, kStart, 1000, 100000), 1500);
    EXPECT_EQ(ReceiveTimeRewardPanel::StoredGold(kStart + 90 * 60, kStart, 1000, 700), 700);
    // 5 s at 600 an hour is 0.83 gold, and fractions are rounded down.
    EXPECT_EQ(ReceiveTimeRewardPanel::StoredGold(kStart + 5, kStart, 600, 1000), 0);
    EXPECT_EQ(ReceiveTimeRewardPanel::StoredGold(kStart + 3600, kStart, speed, cap), speed);
    // Whether ten hours fill the warehouse depends on the level's row, so the expectation takes
    // the smaller value.
    EXPECT_EQ(ReceiveTimeRewardPanel::StoredGold(kStart + 36000, kStart, speed, cap), std::min(10 * speed, cap));
    EXPECT_EQ(ReceiveTimeRewardPanel::StoredGold(kStart + 36000, kStart, 100, 5000), 1000);
    EXPECT_EQ(ReceiveTimeRewardPanel::StoredGold(kStart + 3600000, kStart, speed, cap), cap);
    // Multiplying this elapsed time by the speed would overflow 64 bits, so the result has to be
    // limited without forming that product.
    EXPECT_EQ(ReceiveTimeRewardPanel::StoredGold(INT64_MAX, kStart, speed, cap), cap) << "a clock far forward";
    // The elapsed time is negative here and must count as zero, not as a debt.
    EXPECT_EQ(ReceiveTimeRewardPanel::StoredGold(kStart - 3600, kStart, speed, cap), 0) << "a clock set back";

    // Collecting pays once and restarts the storage; the clock set back then grants nothing more,
    // and when it comes back only the time really passed since the collection counts.
    Player().gold = 100;
    now = kStart + 3600;
    EXPECT_EQ(ReceiveTimeRewardPanel::Collect(Player(), now), speed);
    EXPECT_EQ(Reloaded().gold, 100 + speed);
    EXPECT_EQ(Player().saveTime, now);
    now = kStart - 5 * 3600;
    EXPECT_EQ(ReceiveTimeRewardPanel::Collect(Player(), now), 0);
    EXPECT_EQ(Reloaded().gold, 100 + speed);
    // Had the start moved back with the clock, the next collection would count seven hours, from
    // five before kStart to two after it, in place of one.
    EXPECT_EQ(Player().saveTime, kStart + 3600) << "nothing paid, the storage start kept";
    now = kStart + 2 * 3600;
    // One hour since the start that was kept at kStart + 3600.
    EXPECT_EQ(ReceiveTimeRewardPanel::Collect(Player(), now), speed);
}

TEST_F(TownEconomyTest, ATapOnTheWarehouseOpensOnePanelAndANewMineTakesTapsAgain) {
    // The flag is static, so it outlives the scene; adding the mine's component has to raise it
    // again or the warehouse would stay dead to taps.
    GoldProduceContrl::canClick = false;  // a panel left open when the last scene went
    GameObject* mine = GameObject::Create("Mine");
    mine->AddComponent<GoldProduceContrl>();
    EXPECT_TRUE(GoldProduceContrl::canClick);
    // Destruction is deferred, so objects already marked for it are left out, as are prefab
    // templates.
    auto panels = [] {
        int n = 0;
        for (const auto& go : engine::World::Objects())
            n += !go->IsTemplate() && !go->IsDestroyRequested() && go->GetComponent<ReceiveTimeRewardPanel>() != nullptr;
        return n;
    };
    engine::EventBus::Broadcast(tolvane::MsgType::ON_CLICK_WAREROOM);
    // Sent before any frame has run, so the first message must block the second at once and not on
    // the next update.
    engine::EventBus::Broadcast(tolvane::MsgType::ON_CLICK_WAREROOM);
    Step();
    EXPECT_EQ(panels(), 1) << "a second tap while the panel is open does nothing";
    EXPECT_FALSE(GoldProduceContrl::canClick);
    GameObject::Destroy(GameObject::Find("ReceiveRewardPanel"));
    Step();
    EXPECT_TRUE(GoldProduceContrl::canClick) << "closing the panel takes taps again";
    EXPECT_EQ(panels(), 0);
}

// In the town: a tap on the warehouse building (its roof, clear of the menu) opens the panel; a tap
// on the grass or on the menu's panels does not, nor one while the panel is open.
TEST_F(TownEconomyTest, ATapOnTheWarehouseBuildingInTheTownOpensThePanel) {
    engine::Input::Reset();
    engine::Input::Install();
    Player().curLevelID = 3;
    ASSERT_TRUE(OpenTown());
    const auto tagged = GameObject::FindGameObjectsWithTag(GoldProduceContrl::kWarehouseTag);
    ASSERT_EQ(tagged.size(), 1u);
    const engine::Vector3 warehouse = tagged.front()->transform().position();
    auto tapAt = [this](const engine::Vector3& world) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        engine::ScriptedInput::Tap({s.x, s.y});
        Step(3);
    };
    auto panel = [] { return GameObject::Find("ReceiveRewardPanel"); };
    const engine::Vector3 grass = warehouse + engine::Vector3(-3.5f, 0, -3.5f);  // above the stage map
    const engine::Vector3 g = engine::Camera::main()->WorldToScreenPoint(grass);
    ASSERT_FALSE(engine::EventSystem::IsScreenPointOverUI({g.x, g.y}));
    tapAt(grass);
    EXPECT_EQ(panel(), nullptr);
    const engine::Vector3 roof = warehouse + engine::Vector3(1.2f, 3.3f, 0);
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(roof);
    ASSERT_FALSE(engine::EventSystem::IsScreenPointOverUI({s.x, s.y})) << "the roof is clear of the menu";
    tapAt(roof);
    ASSERT_NE(panel(), nullptr);
    const GameObject* first = panel();
    tapAt(roof);
    int panels = 0;
    for (const auto& go : engine::World::Objects())
        panels += !go->IsTemplate() && !go->IsDestroyRequested() && go->GetComponent<ReceiveTimeRewardPanel>() != nullptr;
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(panel(), first);
    engine::Input::Reset();
}

// Collecting saves the gold at once; the coins then fly from the warehouse to the gold counter,
// which counts up when they land, and only then do the farmers hear of it and the panel go.
// The town's warehouse is the model the gold table names for the next stage, one of five that
// grow with the player's progress; every name in the table has its model.
TEST_F(TownEconomyTest, TheWarehouseIsTheModelTheGoldTableNamesForTheStage) {
    std::set<std::string> names;
    for (const auto& row : DataManager::Instance().csvData.GoldOutput) {
        names.insert(row->WarehouseName);
        EXPECT_NE(engine::Resources::LoadTemplate(GoldProduceContrl::kWarehouseFolder + row->WarehouseName), nullptr) << row->WarehouseName;
    }
    EXPECT_EQ(names.size(), 5u);
    for (int won : {0, 20, 79, 200}) {
        Player().curLevelID = won;
        SaveManager::Instance().SavePlayerCfg();
        ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
        Step(2);
        const auto tagged = GameObject::FindGameObjectsWithTag(GoldProduceContrl::kWarehouseTag);
        ASSERT_EQ(tagged.size(), 1u) << "stages won " << won;
        EXPECT_EQ(tagged.front()->name(), GoldProduceContrl::OutputOf(Player())->WarehouseName) << "stages won " << won;
    }
    EXPECT_EQ(GameObject::FindGameObjectsWithTag(GoldProduceContrl::kWarehouseTag).front()->name(), "Warehouse_5");

    // A model missing from the resources: the town stands without it and says so.
    DataManager::Instance().csvData._GoldOutputByID.at(4)->WarehouseName = "Warehouse_Missing";
    Player().curLevelID = 3;
    SaveManager::Instance().SavePlayerCfg();
    log.Clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
    Step(2);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag(GoldProduceContrl::kWarehouseTag).empty());
    EXPECT_TRUE(log.Contains("can not find this prefab :CreatWarehouse"));
}

TEST_F(TownEconomyTest, CollectedGoldIsSavedThenFliesToTheCounterWhichCountsUp) {
    Player().curLevelID = 3;
    Player().gold = 100;
    Player().saveTime = kStart;
    ASSERT_TRUE(OpenTown());
    now = kStart + 3600;
    const int64_t stored = ReceiveTimeRewardPanel::Production(Player()).first;
    int received = 0;
    engine::EventSubscriptions sub;
    sub.Listen(tolvane::MsgType::RECEIVE_TIME_REWARD, [&] { ++received; });
    engine::EventBus::Broadcast(tolvane::MsgType::ON_CLICK_WAREROOM);
    Step();
    auto* panel = GameObject::Find("ReceiveRewardPanel")->GetComponent<ReceiveTimeRewardPanel>();
    ASSERT_EQ(panel->tempGolds, stored);
    const engine::Text* counter = GameObject::Find("GoldBar")->transform().Find("Gold")->gameObject()->GetComponent<engine::Text>();
    ASSERT_EQ(counter->text, "100");

    panel->OnClickReceive();
    panel->OnClickReceive();
    EXPECT_EQ(Reloaded().gold, 100 + stored) << "saved before the coins leave, and once";
    ASSERT_TRUE(panel->flyCoin && panel->flyCoin.Get()->flying());
    EXPECT_FALSE(panel->goBg.Get()->activeSelf());
    Step(5);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(counter->text, "100") << "the counter waits for the coins";
    std::vector<int64_t> shown;
    for (int i = 0; i < 60 * 4 && GameObject::Find("ReceiveRewardPanel"); ++i) Step();
    EXPECT_EQ(GameObject::Find("ReceiveRewardPanel"), nullptr);
    EXPECT_EQ(received, 1);
    for (int i = 0; i < 60; ++i) {
        Step();
        if (shown.empty() || std::stoll(counter->text) != shown.back()) shown.push_back(std::stoll(counter->text));
    }
    ASSERT_GE(shown.size(), 3u) << "counts up over several frames";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 100 + stored);
    EXPECT_EQ(Player().gold, 100 + stored);
    const engine::Text* overWarehouse = GameObject::Find("WarehouseGold")->transform().Find("Gold")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(overWarehouse->text, std::to_string(100 + stored)) << "the home panel's counter follows";
}

// While the panel is open its number follows the clock, and the tap pays the number on it, not
// what the clock reached a moment later.
TEST_F(TownEconomyTest, ThePanelsNumberFollowsTheClockAndTheTapPaysTheNumberShown) {
    Player().curLevelID = 3;
    Player().gold = 100;
    Player().saveTime = kStart;
    ASSERT_TRUE(OpenTown());
    now = kStart + 1800;
    engine::EventBus::Broadcast(tolvane::MsgType::ON_CLICK_WAREROOM);
    Step();
    auto* panel = GameObject::Find("ReceiveRewardPanel")->GetComponent<ReceiveTimeRewardPanel>();
    auto shown = [&] { return std::stoll(panel->mText.Get()->text); };
    const int64_t atOpen = shown();
    EXPECT_EQ(atOpen, ReceiveTimeRewardPanel::Production(Player()).first / 2);
    now += 13 * 60;
    Step();
    const int64_t later = shown();
    EXPECT_GT(later, atOpen) << "the number follows the clock";
    EXPECT_EQ(later, panel->tempGolds);
    now += 40;  // the tap comes after the last frame drew the number
    panel->OnClickReceive();
    EXPECT_EQ(Reloaded().gold, 100 + later);
    EXPECT_EQ(Player().saveTime, now);
}

// A clock that ran two days ahead and came back: what was saved meanwhile does not hold the mine
// or the box until the clock catches up; both go on from now, and the jump pays nothing.
TEST_F(TownEconomyTest, AClockThatRanAheadAndCameBackHoldsNeitherTheMineNorTheBox) {
    const RewardBoxDefine* row = DataManager::Instance().csvData.GetRewardBoxByID(0);
    ASSERT_TRUE(row && row->CoolTime > 100);
    Player().curLevelID = 3;
    Player().gold = 100;
    Player().saveTime = kStart - 3600;
    Player().boxCount = 1;
    Player().boxOpenCount = 0;
    Player().openBoxTime = kStart;
    SaveManager::Instance().SavePlayerCfg();
    now = kStart + 2 * 86400;
    const int64_t paidAhead = ReceiveTimeRewardPanel::Collect(Player(), now);  // the capacity
    Player().openBoxTime = now;  // a box started its cool-down while the clock was ahead
    SaveManager::Instance().SavePlayerCfg();

    now = kStart + 60;  // the clock is right again
    ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
    Step(2);
    EXPECT_EQ(Reloaded().saveTime, now);
    EXPECT_EQ(Player().openBoxTime, now);
    EXPECT_EQ(Player().gold, 100 + paidAhead) << "nothing paid for the jump";
    now += 100;
    const auto [speed, cap] = ReceiveTimeRewardPanel::Production(Player());
    const int64_t aWhile = ReceiveTimeRewardPanel::StoredGold(100, 0, speed, cap);
    ASSERT_GT(aWhile, 0);
    EXPECT_EQ(ReceiveTimeRewardPanel::Collect(Player(), now), aWhile) << "the mine produces again";
    EXPECT_EQ(MainMenuBoxContrl::GetDeltaTime(Player(), now), row->CoolTime - 100) << "the box counts down";
}

TEST_F(TownEconomyTest, BoxCoolDownCountsFromItsStartAndTheAdvertisementTakesThreeHours) {
    const RewardBoxDefine* first = DataManager::Instance().csvData.GetRewardBoxByID(0);
    const RewardBoxDefine* last = DataManager::Instance().csvData.GetRewardBoxByID(19);
    ASSERT_TRUE(first && last);
    ASSERT_GT(first->CoolTime, 0);
    PlayerConfig& p = Player();
    p.boxCount = 1;
    // The number of boxes opened picks the row: 0 uses the first, 19 the last.
    p.boxOpenCount = 0;
    p.openBoxTime = kStart;
    EXPECT_EQ(MainMenuBoxContrl::GetDeltaTime(p, kStart), first->CoolTime);
    // What is left is the cool-down less the time since openBoxTime, held between 0 and the full
    // cool-down.
    EXPECT_EQ(MainMenuBoxContrl::GetDeltaTime(p, kStart + 10), first->CoolTime - 10);
    EXPECT_EQ(MainMenuBoxContrl::GetDeltaTime(p, kStart + first->CoolTime + 1), 0);
    // A day before the start would give the cool-down plus 86400 s without the upper limit.
    EXPECT_EQ(MainMenuBoxContrl::GetDeltaTime(p, kStart - 86400), first->CoolTime) << "a clock set back";
    p.boxOpenCount = 19;
    EXPECT_EQ(MainMenuBoxContrl::GetDeltaTime(p, kStart), last->CoolTime);
    // 7384.7 s; the fraction is cut off, not rounded up to five seconds.
    EXPECT_EQ(MainMenuBoxContrl::FormatTime(2 * 3600 + 3 * 60 + 4.7f), "02:03:04");

    // The whole cool-down left (more than three hours): the advertisement leaves the rest (saved);
    // less than three hours left: ready at once.
    ASSERT_GT(last->CoolTime, MainMenuBoxContrl::kAdSeconds);
    BoxRewardPanel::ShortenCoolDown(p);
    EXPECT_EQ(MainMenuBoxContrl::GetDeltaTime(Reloaded(), kStart), last->CoolTime - 3 * 3600);
    // The first call left the cool-down less three hours; a second three hours cover that as long
    // as the row is at most six hours long.
    BoxRewardPanel::ShortenCoolDown(Player());
    EXPECT_EQ(MainMenuBoxContrl::GetDeltaTime(Player(), kStart), 0);
}

// The home panel's box button counts down what is left of the saved cool-down, and opening a box
// starts the next box's cool-down (of the next row) from that moment.
TEST_F(TownEconomyTest, TheBoxButtonCountsDownTheSavedCoolDownAndTheNextOneAfterOpening) {
    const RewardBoxDefine* first = DataManager::Instance().csvData.GetRewardBoxByID(0);
    const RewardBoxDefine* second = DataManager::Instance().csvData.GetRewardBoxByID(1);
    ASSERT_TRUE(first && second && first->CoolTime > 100);
    GiveReadyBoxes(2);
    Player().curLevelID = 3;
    Player().openBoxTime = kStart - 100;  // started 100 s ago
    ASSERT_TRUE(OpenTown(3));
    auto* box = GameObject::Find("MenuCanvas")->GetComponentInChildren<MainMenuBoxContrl>();
    ASSERT_NE(box, nullptr);
    auto shows = [&] { return box->countDownTime.Get()->text; };
    EXPECT_EQ(shows(), MainMenuBoxContrl::FormatTime(static_cast<float>(first->CoolTime - 101))) << "what is left, counting";
    EXPECT_FALSE(box->goYellow.Get()->activeSelf());

    // Ready (the cool-down long over): open it and take a card.
    Player().openBoxTime = kStart - 1000000;
    ASSERT_TRUE(OpenTown(3));
    box = GameObject::Find("MenuCanvas")->GetComponentInChildren<MainMenuBoxContrl>();
    ASSERT_TRUE(box->goYellow.Get()->activeSelf());
    box->OnClickBtn();
    Step();
    BoxRewardPanel* panel = box->rewardPanel;
    ASSERT_NE(panel, nullptr);
    panel->OnClickBtnGet();
    ASSERT_TRUE(StepUntil([&] { return panel->cardsShown(); }, 60 * 5));
    engine::EventBus::Broadcast(tolvane::MenuMsgType::REFRESH_REWARD_CARD, panel->rewardCards[0]);
    panel->OnGetReward();
    StepSeconds(2);
    EXPECT_EQ(Reloaded().boxCount, 1);
    EXPECT_EQ(Player().openBoxTime, now) << "the next box's cool-down starts at the opening";
    EXPECT_FALSE(box->goYellow.Get()->activeSelf());
    ASSERT_GT(second->CoolTime, 60);
    const std::string minutes = MainMenuBoxContrl::FormatTime(static_cast<float>(second->CoolTime - 1)).substr(0, 6);
    EXPECT_EQ(shows().rfind(minutes, 0), 0u) << shows() << ": the next row's cool-down, counting";

    // A watched video takes three hours off the cool-down: more than is left, so the box is ready.
    box->OnClickBtn();
    Step();
    ASSERT_NE(box->rewardPanel, nullptr);
    box->rewardPanel->WatchCallBack(true, "", 1);
    StepSeconds(1);
    EXPECT_EQ(Reloaded().openBoxTime, now - 3 * 3600);
    EXPECT_TRUE(box->goYellow.Get()->activeSelf()) << shows();
}

TEST_F(TownEconomyTest, BoxDrawFollowsTheRowWeights) {
    // A fixed seed makes the draws the same on each run.
    engine::Random::Seed(7);
    // A row with weight 0 cannot win, whether it comes before or after the one that holds all the
    // weight.
    EXPECT_EQ(BoxRewardPanel::RandomArmyCard({0, 100, 0}, {5, 6, 7}), 6);
    EXPECT_EQ(BoxRewardPanel::RandomArmyCard({0, 0}, {5, 6}), 0) << "weights that never reach the draw";
    int counts[2] = {0, 0};
    // IDs 1 and 2 become slots 0 and 1. A draw that found nothing would return 0 and index before
    // the array, so the weights here add up to 100.
    for (int i = 0; i < 4000; ++i) ++counts[BoxRewardPanel::RandomArmyCard({25, 75}, {1, 2}) - 1];
    // Over 4000 draws the share has a standard deviation of about 0.007, so 0.03 leaves more than
    // four of them.
    EXPECT_NEAR(counts[0] / 4000.0, 0.25, 0.03);
    Player().boxOpenCount = 0;
    const auto ids = BoxRewardPanel::GetData(Player());
    ASSERT_EQ(ids.size(), 3u);
    for (int64_t id : ids) EXPECT_NE(DataManager::Instance().csvData.GetKnightArmyByID(id), nullptr);
}

TEST_F(TownEconomyTest, ABoxCardGoesToAFreeCellOrTheCampInOneSave) {
    PlayerConfig& p = Player();
    const int64_t unit = DataManager::Instance().csvData.KnightArmy.front()->ID;
    p.InitArmyCells();
    p.UnlockArmyCell(6);
    p.boxCount = 2;
    p.boxOpenCount = 19;
    ASSERT_EQ(BoxRewardPanel::VacantCells(p), std::vector<int>{6});
    now = kStart + 100;
    // One call fills the cell, uses up a box, restarts the cool-down at `now` and marks the card
    // as owned; the checks below read these from a single reload.
    ASSERT_TRUE(BoxRewardPanel::TakeCard(p, SaveManager::Instance().globalConfig, unit, {6}, now));
    PlayerConfig saved = Reloaded();
    EXPECT_EQ(saved.armyCells[6].armyID, unit);
    EXPECT_EQ(saved.boxCount, 1);
    EXPECT_EQ(saved.openBoxTime, now);
    // The count is held at 19, since adding one would point past the last row used here.
    EXPECT_EQ(saved.boxOpenCount, 19) << "row 19 stays the last";
    EXPECT_TRUE(SaveManager::Instance().globalConfig.IsOwnCard(unit));

    // The cell was taken meanwhile: the camp gets the unit.
    const int inCamp = Player().GetSoldierInCampCount();
    // The same list {6} is passed although cell 6 is now filled, so TakeCard has to look at the
    // cell itself and not trust the list it was given.
    ASSERT_TRUE(BoxRewardPanel::TakeCard(Player(), SaveManager::Instance().globalConfig, unit, {6}, now));
    EXPECT_EQ(Reloaded().GetSoldierInCampCount(), inCamp + 1);
    EXPECT_EQ(Player().boxCount, 0);
    // The box count is checked before anything is handed out; going on would make it negative.
    EXPECT_FALSE(BoxRewardPanel::TakeCard(Player(), SaveManager::Instance().globalConfig, unit, {}, now))
        << "no box left: nothing taken and the count stays 0";
    EXPECT_EQ(Reloaded().boxCount, 0);
}

TEST_F(TownEconomyTest, TheReceiveButtonTakesOneCardHoweverOftenItIsHit) {
    GiveReadyBoxes(3);
    GameObject* go = GameObject::Create("BoxRewardPanel");
    auto* panel = go->AddComponent<BoxRewardPanel>();
    Step();
    const int64_t unit = DataManager::Instance().csvData.KnightArmy.front()->ID;
    panel->rewardCards.clear();
    for (int i = 0; i < 3; ++i) {
        auto* card = GameObject::Create("Card", &go->transform())->AddComponent<BoxRewardCard>();
        card->OnInit(unit, nullptr, nullptr);
        panel->rewardCards.push_back(card);
    }
    panel->cellIndexList = {0};
    panel->OnClickBtnGet();
    ASSERT_TRUE(StepUntil([&] { return panel->cardsShown(); }, 60 * 5));
    engine::EventBus::Broadcast(tolvane::MenuMsgType::REFRESH_REWARD_CARD, panel->rewardCards[1]);
    ASSERT_EQ(panel->boxRewardCard, panel->rewardCards[1]);
    panel->OnGetReward();
    panel->OnGetReward();
    EXPECT_EQ(Reloaded().boxCount, 2);
    EXPECT_EQ(Player().GetSoldierInCampCount(), 0) << "no second unit went to the camp";
    Step(5);
    panel->OnGetReward();  // during the card's flight
    panel->OnClose();
    EXPECT_EQ(Reloaded().boxCount, 2);
    EXPECT_EQ(Player().GetSoldierInCampCount(), 0);
    StepSeconds(1);
    EXPECT_EQ(GameObject::Find("BoxRewardPanel"), nullptr);
}

// The real panel: the box moves up and opens, the cards fly out one after another to their three
// places, growing, and can only be chosen once all have landed; the taken card flies off.
TEST_F(TownEconomyTest, TheOpenedBoxSendsItsThreeCardsToTheirPlaces) {
    GiveReadyBoxes(1);
    GameObject* go = Utils::CreateGameObjectWithName("Prefabs/UI/BoxRewardPanel", nullptr);
    ASSERT_NE(go, nullptr);
    auto* panel = go->GetComponent<BoxRewardPanel>();
    Step();
    ASSERT_EQ(panel->rewardCards.size(), 3u);
    ASSERT_EQ(panel->endPosTrans.size(), 3u);
    const engine::Vector3 boxFrom = panel->boxClose.Get()->transform().position();
    panel->OnClickBtnGet();
    StepSeconds(0.25f);
    const engine::Vector3 boxMid = panel->boxClose.Get()->transform().position();
    EXPECT_GT(boxMid.y, boxFrom.y) << "the closed box rises";
    EXPECT_FALSE(panel->boxOpen.Get()->activeSelf());
    engine::EventBus::Broadcast(tolvane::MenuMsgType::REFRESH_REWARD_CARD, panel->rewardCards[0]);
    EXPECT_EQ(panel->boxRewardCard, nullptr) << "no choice before the cards have landed";
    StepSeconds(0.5f);
    EXPECT_TRUE(panel->boxOpen.Get()->activeSelf());
    EXPECT_FALSE(panel->boxClose.Get()->activeSelf());
    EXPECT_LT(panel->rewardCards[2]->transform().localScale().x, 0.01f) << "the last card waits its turn";
    ASSERT_TRUE(StepUntil([&] { return panel->cardsShown(); }, 60 * 3));
    for (size_t i = 0; i < 3; ++i) {
        const engine::Vector3 at = panel->rewardCards[i]->transform().position();
        const engine::Vector3 end = panel->endPosTrans[i].Get()->transform().position();
        EXPECT_LT(glm::distance(at, end), 0.5f) << "card " << i;
        EXPECT_NEAR(panel->rewardCards[i]->transform().localScale().x, 1.0f, 1e-3f);
    }
    EXPECT_TRUE(panel->btnReceive.Get()->gameObject()->activeSelf());
    engine::EventBus::Broadcast(tolvane::MenuMsgType::REFRESH_REWARD_CARD, panel->rewardCards[2]);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(panel->rewardCards[i]->mGlow.Get()->activeSelf(), i == 2) << "only the chosen card glows";
    panel->OnGetReward();
    EXPECT_EQ(Reloaded().boxCount, 0);
    EXPECT_FALSE(panel->rewardCards[0]->gameObject()->activeSelf()) << "the others go";
    StepSeconds(0.25f);
    EXPECT_LT(panel->rewardCards[2]->transform().localScale().x, 0.9f) << "the taken card shrinks away";
    StepSeconds(0.5f);
    EXPECT_EQ(GameObject::Find("BoxRewardPanel"), nullptr);
}

// Farmers run to the mine, vanish into it for a second, carry their bags to the warehouse along the
// paths and go back for more; a full warehouse sends them strolling, and collecting its gold sends
// them back to work.
TEST_F(TownEconomyTest, FarmersCarryGoldUntilTheWarehouseIsFullAndWorkAgainAfterCollecting) {
    using WS = FarmerStateContrl::WorkState;
    tolvane::SoundManager::Instance().InitAudioSound();
    SaveManager::Instance().globalConfig.isMusicOn = true;
    Player().curLevelID = 3;
    Player().saveTime = kStart;
    ASSERT_TRUE(OpenTown());
    auto* mine = GameObject::Find("GoldMine")->GetComponent<GoldProduceContrl>();
    ASSERT_EQ(static_cast<int>(mine->farmerStateCtrls.size()), GoldProduceContrl::OutputOf(Player())->FarmerCount);
    EXPECT_TRUE(tolvane::SoundManager::Instance().IsPlaying(GlobalConstant::main_city_bgm, tolvane::SoundManager::AUDIO_BGM_MUSK))
        << "the town's music";
    FarmerStateContrl* f = mine->farmerStateCtrls.front();
    const engine::Transform* paths = &GameObject::Find("Paths")->transform();
    std::vector<WS> seen{f->workState()};
    bool carried = false, dug = false, offPath = false;
    for (int i = 0; i < 60 * 30; ++i) {
        Step();
        if (f->workState() != seen.back()) seen.push_back(f->workState());
        carried |= f->workState() == WS::Store && f->goldBag.Get()->activeInHierarchy();
        dug |= f->workState() == WS::Produce && !f->body.Get()->activeSelf();
        engine::RaycastHit hit;
        const bool onPath = engine::Physics::RaycastDown(f->transform().position() + engine::Vector3(0, 1, 0), hit, 2.0f) &&
                            hit.transform()->IsChildOf(paths);
        offPath |= !onPath;
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(std::vector<WS>(seen.begin(), seen.begin() + 3), (std::vector<WS>{WS::Produce, WS::Store, WS::Produce}));
    EXPECT_TRUE(dug) << "the farmer goes into the mine";
    EXPECT_TRUE(carried) << "the bag is carried to the warehouse";
    EXPECT_FALSE(offPath) << "farmers keep to the paths";

    now = kStart + 1000 * 3600;  // the warehouse fills up
    for (int i = 0; i < 60 * 30; ++i) Step();
    for (FarmerStateContrl* farmer : mine->farmerStateCtrls) {
        EXPECT_EQ(farmer->workState(), WS::Stroll);
        EXPECT_FALSE(farmer->goldBag.Get()->activeSelf()) << "the bag was left at the warehouse";
    }
    ReceiveTimeRewardPanel::Collect(Player(), now);
    engine::EventBus::Broadcast(tolvane::MsgType::RECEIVE_TIME_REWARD);
    for (FarmerStateContrl* farmer : mine->farmerStateCtrls) EXPECT_EQ(farmer->workState(), WS::Produce);
}

}  // namespace

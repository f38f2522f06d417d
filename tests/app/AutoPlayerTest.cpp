// The auto player: its next gesture in small fixed situations, and whole runs of the game that
// repeat line for line from a seed.
#include "app/AutoPlayer.h"
#include "app/AutoPlayerTree.h"
#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "foundation/Utils.h"
#include "tests/support/EngineTest.h"
#include "tests/support/GameProcess.h"

#include <filesystem>
#include <future>
#include <regex>
#include <sstream>

namespace {

using Place = AutoPlayerSight::Place;

struct Squad {
    int cell;
    int64_t id;
    double worth;
    bool canMerge = true;
};

/// A sight of the battle screen: the nine starting cells open, these squads on them, the three
/// bottom buttons, gold and price; the camp closed unless camp units are given with it open.
AutoPlayerSight Formation(int64_t gold, std::vector<Squad> squads, int campCount = 0, int campCapacity = 20) {
    AutoPlayerSight s;
    s.place = Place::Formation;
    s.gold = gold;
    s.price = 100;
    s.campCount = campCount;
    s.campCapacity = campCapacity;
    for (int i : {1, 2, 3, 6, 7, 8, 11, 12, 13}) s.grid[static_cast<size_t>(i)].open = true;
    for (int i = 0; i < 25; ++i) s.grid[static_cast<size_t>(i)].screen = engine::Vector2(i % 5 * 100.0f, 900 - i / 5 * 100.0f);
    for (const Squad& q : squads) s.grid[static_cast<size_t>(q.cell)].unit = {q.id, 1, q.canMerge, q.worth};
    for (const char* b : {"BattleScreen/Bottom/CampBtn", "BattleScreen/Bottom/BuyBtn", "BattleScreen/Bottom/BattleBtn"})
        s.buttons.push_back({b, engine::Vector2(1, 1), 2.0f});
    return s;
}

AutoPlayerSight WithCamp(AutoPlayerSight s, std::vector<int64_t> units) {
    s.campOpen = true;
    s.campCount = static_cast<int>(units.size());
    for (int64_t id : units) s.camp.push_back({SeenUnit{id, 1, true, static_cast<double>(id)}, engine::Vector2(0, 0)});
    s.buttons.push_back({"BattleScreen/CampPanel/Header/CloseBtn", engine::Vector2(1, 1), 2.0f});
    return s;
}

/// The same sight with the sell strip behind the grid.
AutoPlayerSight WithSellStrip(AutoPlayerSight s) {
    s.sellSpot = engine::Vector2(250, 400);
    return s;
}

/// The same sight with these cells hidden behind the squads in front of them.
AutoPlayerSight Unreachable(AutoPlayerSight s, std::vector<int> cells) {
    for (int i : cells) s.grid[static_cast<size_t>(i)].reachable = false;
    return s;
}

AutoPlayerSight With(AutoPlayerSight s, const char* button, float shownFor = 2.0f) {
    s.buttons.insert(s.buttons.begin(), {button, engine::Vector2(1, 1), shownFor});
    return s;
}

AutoPlayerSight Town() {
    AutoPlayerSight s;
    s.place = Place::Town;
    for (const char* b : {"MainMenuHome/UIRoot/Warehouse", "MainMenuHome/UIRoot/BtnFight", "MainMenuHome/UIRoot/BoxBtn"})
        s.buttons.push_back({b, engine::Vector2(1, 1), 2.0f});
    return s;
}

class AutoPlayerTest : public fmtest::EngineTest {
protected:
    /// The gesture the tree makes on its first frame with this sight ("" for none).
    static std::string NextGesture(const AutoPlayerSight& sight, bool waitForGold = false, bool collectedJustNow = false,
                                   AutoPlayerProfile profile = AutoPlayerProfile::Diligent) {
        AutoPlayerHand hand(false);
        AutoPlayerTree tree(hand, profile);
        tree.Start();
        engine::Engine::RunFrames(20);  // past the branches' interval
        if (collectedJustNow) tree.lastCollect = engine::Time::timeAsDouble();
        tree.Feed(sight, waitForGold);
        tree.Update();
        return hand.gestures().empty() ? "" : hand.gestures().front().what;
    }
    /// Writes the save a run of the game will start from.
    void WriteSave(const std::function<void(PlayerConfig&)>& edit) {
        DataManager::Instance().InitData();
        SaveManager& save = SaveManager::Instance();
        save.Init();
        edit(save.playerConfig);
        ASSERT_TRUE(save.SavePlayerCfg());
        save.Close();
    }
    /// The save as the run left it.
    static PlayerConfig ReadSave() {
        SaveManager& save = SaveManager::Instance();
        save.Init();
        PlayerConfig p = save.playerConfig;
        save.Close();
        return p;
    }
    void TearDown() override {
        DataManager::Instance().ResetForTests();
        fmtest::EngineTest::TearDown();
    }
};

TEST_F(AutoPlayerTest, NextGestureInSmallSituations) {
    const std::vector<Squad> one{{2, 1, 10}};
    std::vector<Squad> strongGrid;  // nine squads no camp unit beats, none of them equal
    for (int cell : {1, 2, 3, 6, 7, 8, 11, 12, 13}) strongGrid.push_back({cell, 30 + cell, 200.0 + cell, false});
    struct Case {
        const char* what;
        AutoPlayerSight sight;
        std::string gesture;
        bool waitForGold = false;
        bool collected = false;
    } cases[] = {
        {"gold for a purchase and a free cell: buy", Formation(300, one), "tap BuyBtn"},
        {"no gold: fight", Formation(99, one), "tap BattleBtn"},
        {"a card waits: take it before anything else", With(Formation(300, one), "BattleScreen/ObtainNewArmy/Card/Face/GetBtn"), "tap GetBtn"},
        {"a card still popping in is not pressed yet", With(Formation(0, one), "BattleScreen/ObtainNewArmy/Card/Face/GetBtn", 0.1f), "tap BattleBtn"},
        {"the end panel: next", With(Formation(300, one), "BattleScreen/GameEnd/Panel/NextBtn"), "tap NextBtn"},
        {"new cells unlocked: take them", With(Formation(0, one), "BattleScreen/UnlockGrid/Box/Face/BtnGet"), "tap BtnGet"},
        {"two equal squads merge, back onto front, before buying", Formation(300, {{2, 1, 10}, {12, 1, 10}}), "drag cell 12 onto cell 2"},
        {"squads at the last level do not merge", Formation(0, {{2, 8, 90, false}, {1, 8, 90, false}}), "tap BattleBtn"},
        {"a stronger squad behind a weaker one goes forward", Formation(0, {{2, 1, 10}, {12, 9, 30}}), "drag cell 12 to cell 2"},
        {"an empty front cell is filled from behind", Formation(0, {{12, 1, 10}}), "drag cell 12 to cell 2"},
        {"grid full, room in the camp: buy", Formation(300, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {6, 4, 4}, {7, 5, 5}, {8, 6, 6}, {11, 7, 7}, {12, 8, 8}, {13, 9, 9}}, 0),
         "tap BuyBtn"},
        {"grid and camp full: no purchase, but the camp is looked at",
         Formation(300, {{1, 1, 9}, {2, 2, 8}, {3, 3, 7}, {6, 4, 6}, {7, 5, 5}, {8, 6, 4}, {11, 7, 3}, {12, 8, 2}, {13, 9, 1}}, 20, 20), "tap CampBtn"},
        {"units in the camp: open it", Formation(0, one, 2), "tap CampBtn"},
        {"camp: two equal units merge", WithCamp(Formation(0, one), {5, 5}), "drag camp 1 onto camp 0"},
        {"camp: a unit onto its equal on the grid", WithCamp(Formation(0, one), {1}), "drag camp 0 onto cell 2"},
        {"camp: the strongest unit onto the front-most free cell", WithCamp(Formation(0, one), {3, 7}), "drag camp 1 onto cell 1"},
        {"camp: a cell the squads in front cover is no target", WithCamp(Unreachable(Formation(0, one), {1}), {3, 7}), "drag camp 1 onto cell 3"},
        {"a squad no finger can reach stays where it is", Unreachable(Formation(0, {{12, 1, 10}}), {12}), "tap BattleBtn"},
        {"camp: nothing stronger than the grid: close it",
         WithCamp(Formation(0, {{1, 11, 9}, {2, 12, 8}, {3, 13, 7}, {6, 14, 6}, {7, 15, 50}, {8, 16, 40}, {11, 17, 30}, {12, 18, 20}, {13, 19, 10}}), {3}), "tap CloseBtn"},
        {"camp and grid full, gold to spend: the camp's weakest unit is sold to make room",
         WithSellStrip(WithCamp(Formation(1000, strongGrid, 0, 3), {6, 5, 7})), "drag camp 1 to the sell strip"},
        {"camp and grid full, no gold to spend: nothing is sold", WithSellStrip(WithCamp(Formation(99, strongGrid, 0, 3), {6, 5, 7})), "tap CloseBtn"},
        {"town: the warehouse first", Town(), "tap Warehouse"},
        {"town: collected just now: fight", Town(), "tap BtnFight", false, true},
        {"town: after a loss, wait for the warehouse to fill", Town(), "", true, true},
        {"town: the warehouse's panel: take the gold", With(Town(), "ReceiveRewardPanel/Bg/Board/BtnReceive"), "tap BtnReceive", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NextGesture(c.sight, c.waitForGold, c.collected), c.gesture);
    }
    // The profiles: the same situations, played otherwise.
    const auto video = AutoPlayerProfile::Video, casual = AutoPlayerProfile::Casual;
    // Nine squads on the nine open cells, the weakest in cell 13; two of them equal when `pair`.
    const auto fullGrid = [](bool pair) {
        std::vector<Squad> q;
        int id = 1;
        for (int cell : {1, 2, 3, 6, 7, 8, 11, 12, 13}) q.push_back({cell, pair && cell == 12 ? 2 : id, 20.0 - id}), ++id;
        return q;
    };
    AutoPlayerSight endPanel = With(With(Formation(300, one), "BattleScreen/GameEnd/Panel/NextBtn"), "BattleScreen/GameEnd/Panel/DoubleBtn");
    AutoPlayerSight cooling = Town();
    cooling.boxOwned = true;
    const struct {
        const char* what;
        AutoPlayerProfile profile;
        AutoPlayerSight sight;
        std::string gesture;
        bool collected = true;
    } profiles[] = {
        {"diligent: the end panel's Next, no video", AutoPlayerProfile::Diligent, endPanel, "tap NextBtn"},
        {"video: the end panel's gold doubled first", video, endPanel, "tap DoubleBtn"},
        {"diligent: a cooling box is left alone", AutoPlayerProfile::Diligent, cooling, "tap BtnFight"},
        {"video: a cooling box is opened to shorten it", video, cooling, "tap BoxBtn"},
        {"video: the box panel's video", video, With(Town(), "BoxRewardPanel/Bg/Board/Waiting/BtnAd"), "tap BtnAd"},
        {"casual: never opens the camp", casual, Formation(0, one, 2), "tap BattleBtn"},
        {"casual: leaves a stronger squad where it stands", casual, Formation(0, {{2, 1, 10}, {12, 9, 30}}), "tap BattleBtn"},
        {"casual: buys before it merges", casual, Formation(1000, {{2, 1, 10}, {12, 1, 10}}), "tap BuyBtn"},
        {"casual: merges once it cannot buy", casual, Formation(50, {{2, 1, 10}, {12, 1, 10}}), "drag cell 12 onto cell 2"},
        {"casual: grid full: merges, never buys into the camp it does not use", casual, WithSellStrip(Formation(1000, fullGrid(true))), "drag cell 12 onto cell 2"},
        {"casual: grid full, nothing merges: sells the weakest squad to make room", casual, WithSellStrip(Formation(1000, fullGrid(false))),
         "drag cell 13 to the sell strip"},
        {"diligent: grid full: buys into the camp, sells nothing", AutoPlayerProfile::Diligent, WithSellStrip(Formation(1000, fullGrid(false))), "tap BuyBtn"},
    };
    for (const auto& c : profiles) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NextGesture(c.sight, false, c.collected, c.profile), c.gesture);
    }
    // The casual player spends half of the gold it came to the battle screen with.
    {
        AutoPlayerHand hand(false);
        AutoPlayerTree tree(hand, casual);
        tree.Start();
        engine::Engine::RunFrames(20);
        tree.Feed(Formation(400, one));  // 400 on arrival: two purchases of 100
        tree.Update();
        EXPECT_EQ(hand.gestures().size(), 1u);
        engine::Engine::RunFrames(20);
        tree.Feed(Formation(200, one));  // after two purchases: half is spent
        tree.Update();
        ASSERT_EQ(hand.gestures().size(), 2u);
        EXPECT_EQ(hand.gestures().back().what, "tap BattleBtn");
    }
    // The casual player sells one squad per battle screen at most: then it fights.
    {
        AutoPlayerHand hand(false);
        AutoPlayerTree tree(hand, casual);
        tree.Start();
        const AutoPlayerSight full = WithSellStrip(Formation(1000, fullGrid(false)));
        for (const char* expected : {"drag cell 13 to the sell strip", "tap BattleBtn"}) {
            engine::Engine::RunFrames(20);
            tree.Feed(full);
            tree.Update();
            EXPECT_EQ(hand.gestures().back().what, expected);
        }
    }
    // A box ready to open comes before the fight.
    AutoPlayerSight box = Town();
    box.boxReady = true;
    EXPECT_EQ(NextGesture(box, false, true), "tap BoxBtn");
}

// A box whose card has no room (camp and grid full) stays lit after each try: the player gives it
// a few taps, then fights, and tries it again after the battle.
TEST_F(AutoPlayerTest, ABoxThatCannotOpenDoesNotHoldUpTheFight) {
    AutoPlayerHand hand(false);
    AutoPlayerTree tree(hand);
    tree.Start();
    engine::Engine::RunFrames(20);
    tree.lastCollect = engine::Time::timeAsDouble();
    AutoPlayerSight box = Town();
    box.boxReady = true;
    std::vector<std::string> gestures;
    for (int i = 0; i <= AutoPlayerTree::kBoxTapsPerVisit; ++i) {
        tree.Feed(box);
        tree.Update();
        ASSERT_EQ(hand.gestures().size(), static_cast<size_t>(i + 1));
        gestures.push_back(hand.gestures().back().what);
        engine::Engine::RunFrames(20);  // past the branch's interval
    }
    EXPECT_EQ(gestures.front(), "tap BoxBtn");
    EXPECT_EQ(gestures.back(), "tap BtnFight");
    tree.Feed(Formation(0, {{2, 1, 10}}));
    tree.Feed(box);
    EXPECT_EQ(tree.boxTaps, 0);
}

// The finger waits while the view slides (a drop aimed at a moving cell lands on another), and a
// camp closed because its free cells were out of reach is not opened again for the same cells.
TEST_F(AutoPlayerTest, TheFingerWaitsForAStillViewAndDoesNotReopenTheCampForCellsOutOfReach) {
    AutoPlayerHand hand(false);
    AutoPlayerTree tree(hand);
    tree.Start();
    const auto next = [&](const AutoPlayerSight& sight) {
        engine::Engine::RunFrames(20);  // past the branches' interval
        const size_t before = hand.gestures().size();
        tree.Feed(sight);
        tree.Update();
        return hand.gestures().size() == before ? std::string() : hand.gestures().back().what;
    };
    // Every free cell hidden behind the squads in front: the camp opens once, closes, and stays shut.
    const AutoPlayerSight hidden = Unreachable(Formation(0, {{2, 1, 10}}, 1), {1, 3, 6, 7, 8, 11, 12, 13});
    EXPECT_EQ(next(hidden), "tap CampBtn");
    EXPECT_EQ(next(WithCamp(hidden, {3})), "tap CloseBtn");
    EXPECT_EQ(next(hidden), "tap BattleBtn");
    // A cell that comes free (or into reach) is worth another look.
    EXPECT_EQ(next(Unreachable(Formation(0, {}, 1), {1, 3, 6, 7, 8, 11, 12, 13})), "tap CampBtn");

    const AutoPlayerSight still = Formation(0, {{12, 1, 10}});
    AutoPlayerSight sliding = still;
    for (SeenCell& c : sliding.grid) c.screen.y += 20;
    EXPECT_EQ(next(still), "drag cell 12 to cell 2");
    EXPECT_EQ(next(sliding), "");
    EXPECT_EQ(next(sliding), "drag cell 12 to cell 2");  // it stands still again
}

// A run has one clock, the game's: a server answering with another time, behind or ahead, does not
// move it, and it goes on with game time only.
TEST_F(AutoPlayerTest, TheRunKeepsOneClockWhateverTheServerAnswers) {
    using namespace std::chrono;
    using tolvane::Utils;
    static constexpr int64_t kStart = 1714564800;  // 2024-05-01 12:00 UTC
    Utils::SetDeviceClock([] { return system_clock::time_point(seconds(kStart)); });
    AutoPlayer::Options options;
    options.print = false;
    AutoPlayer::Begin(options);
    EXPECT_EQ(Utils::timestamp(), kStart);
    Utils::SyncTime("2024-05-01T11:00:00Z");  // an hour behind
    EXPECT_EQ(Utils::timestamp(), kStart);
    engine::Engine::RunFrames(600);
    EXPECT_EQ(Utils::timestamp(), kStart + 10);
    Utils::SyncTime("2024-05-03T12:00:00Z");  // two days ahead
    EXPECT_EQ(Utils::timestamp(), kStart + 10);
    Utils::SetGameClock(nullptr);
    Utils::SetDeviceClock(nullptr);
    Utils::ResetServerTimeOffset();
}

// The real game, from a new save: three stages through the screens, twice with one seed.
TEST_F(AutoPlayerTest, SameSeedPlaysTheSameThreeStagesLineForLine) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("fm-autoplay-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Both runs at once, each on a new save of its own.
    std::vector<std::future<fmtest::GameRun>> games;
    for (int run = 0; run < 2; ++run)
        games.push_back(std::async(std::launch::async, [dir = root / std::to_string(run)] {
            return fmtest::RunGame("--autoplay 3 --seed 1 --log-level error --data-dir " + dir.string());
        }));
    std::vector<std::string> runs;
    for (auto& game : games) {
        const fmtest::GameRun r = game.get();
        ASSERT_EQ(r.code, 0) << r.output;
        std::string lines;
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("autoplay: ", 0) == 0) lines += line + "\n";
        runs.push_back(lines);
    }
    fs::remove_all(root);
    EXPECT_EQ(runs[0], runs[1]);
    const std::regex battle(
        R"(autoplay: stage=(\d+) attempt=\d+ army=\d+ enemy=\d+ gold_before=\d+ gold_after=\d+ spent=\d+ earned=\d+ result=(won|lost) time=\d+\.\d\d )"
        R"(buys=\d+ mine=\d+ boxes=\d+ ads=\d+ videos=\d+ clock=\d+\.\d formation=(?:-|[\dx,]+))");
    std::istringstream in(runs[0]);
    std::string line;
    int won = 0;
    while (std::getline(in, line) && line.rfind("autoplay: summary", 0) != 0) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, battle)) << line;
        won += m[2] == "won";
    }
    EXPECT_EQ(won, 3);
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(autoplay: summary target=3 won=3 lost=\d+ last_stage=3 game_time=\d+\.\d\d result=reached)"))) << line;
}

// A stage the army cannot win and no gold to strengthen it: the player gives up after the set
// number of losses in a row, says so and exits 1; the save still holds the stages won before.
TEST_F(AutoPlayerTest, LosingTheSameStageTooOftenEndsTheRunAsStuck) {
    WriteSave([](PlayerConfig& p) {
        p.curLevelID = 30;
        p.gold = 0;
        p.InitArmyCells();
        p.UnlockAllArmyCell();
        p.AddArmy(2, 1, 1);
    });
    const fmtest::GameRun r = fmtest::RunGame("--autoplay 2 --autoplay-give-up 2 --seed 3 --log-level error --data-dir " + mDataDir);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("autoplay: stage=31 attempt=2 "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: summary target=2 won=0 lost=2 last_stage=0 "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("result=stuck"), std::string::npos) << r.output;
    EXPECT_EQ(ReadSave().curLevelID, 30);
}

// A box ready in town: the player opens it, chooses a card once the cards have landed and takes it,
// then fights; the save holds the box as opened.
TEST_F(AutoPlayerTest, OpensAReadyBoxAndTakesACard) {
    WriteSave([](PlayerConfig& p) {
        p.AddArmy();  // the starting army and its cells, then three stages won
        p.curLevelID = 3;
        p.gold = 2000;  // and gold for an army that wins stage 4
        p.boxCount = 1;
        p.openBoxTime = 0;  // long ago: ready to open
    });
    const fmtest::GameRun r = fmtest::RunGame("--autoplay 1 --seed 2 --log-level debug --data-dir " + mDataDir);
    EXPECT_EQ(r.code, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    const size_t open = r.output.find("auto player: tap BtnOpenBox"), card = r.output.find("auto player: tap BoxRewardCard"),
                 take = r.output.find("auto player: tap BtnReceive", card == std::string::npos ? 0 : card), fight = r.output.find("auto player: tap BtnFight");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(card, std::string::npos);
    ASSERT_NE(take, std::string::npos);
    EXPECT_LT(open, card);
    EXPECT_LT(take, fight);
    const PlayerConfig after = ReadSave();
    EXPECT_EQ(after.boxCount, 0);
    EXPECT_EQ(after.boxOpenCount, 1);
}

// Gold for a thousand purchases: once the grid and the camp are full and nothing merges, the player
// fights instead of tapping Buy for ever.
TEST_F(AutoPlayerTest, RichPlayerWithNowhereToPlaceAUnitFights) {
    WriteSave([](PlayerConfig& p) {
        p.AddArmy();  // the starting army and its nine open cells
        p.curLevelID = 2;
        p.gold = 1'000'000;
    });
    const fmtest::GameRun r = fmtest::RunGame("--autoplay 1 --seed 2 --log-level error --data-dir " + mDataDir);
    EXPECT_EQ(r.code, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    EXPECT_NE(r.output.find("autoplay: stage=3 attempt=1 "), std::string::npos) << r.output.substr(0, 4000);
    EXPECT_EQ(ReadSave().curLevelID, 3);
}

// No soldier on the grid and no gold for one: the player finds nothing to do and says so.
TEST_F(AutoPlayerTest, BattleScreenWithNothingToDoEndsTheRun) {
    WriteSave([](PlayerConfig& p) {
        p.curLevelID = 2;
        p.gold = 0;
        p.InitArmyCells();
        p.UnlockAllArmyCell();
    });
    const fmtest::GameRun r = fmtest::RunGame("--autoplay 1 --seed 2 --data-dir " + mDataDir);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("nothing to do on the battle screen"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: summary target=1 won=0 lost=0 last_stage=0 "), std::string::npos) << r.output;
}

TEST_F(AutoPlayerTest, BadAutoplayOptionsAreUsageErrors) {
    for (const char* bad : {"--autoplay 0", "--autoplay x", "--autoplay-give-up 2", "--autoplay 2 --autoplay-give-up 0", "--autoplay 2 --stage 3"})
        EXPECT_EQ(fmtest::RunGame(std::string(bad) + " --data-dir " + mDataDir).code, 2) << bad;
}

}  // namespace

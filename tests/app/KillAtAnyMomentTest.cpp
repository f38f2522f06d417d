// The game killed (SIGKILL) at random moments while it plays battle after battle through the end
// panel and the town: after every kill the save is whole and tells a consistent story. Its gold is
// what the battles and stage-map rewards it records have paid, none twice and none lost, and its
// boxes are the box stages it has passed.
#include "data/BattleStageDefine.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "data/StageRewards.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStartLevel = 5;     // stages won in the seeded save: the map rewards of 7, 9 and 14 lie ahead
// Under the address sanitizer a life runs about ten times slower: fewer battles and kills keep the
// entries within CI time (still one gold and one box stage, 40 kills in all).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kReferenceBattles = 8;
constexpr int kKillsPerEntry = 10;
#else
constexpr int kReferenceBattles = 12;
constexpr int kKillsPerEntry = 50;
#endif
constexpr int kArmyCells = 5, kArmyNum = 5;  // guardians of the last level: no stage ahead withstands them

struct GameLife {
    bool killed = false;
    int code = -1;
    double seconds = 0;
    std::string output;
};

/// `fortmerge --headless args...`, killed with SIGKILL after `killAfter` seconds (never when <= 0).
GameLife RunGame(const std::vector<std::string>& args, double killAfter, const fs::path& logFile) {
    const std::string binary = std::string(FM_BINARY_DIR) + "/fortmerge";
    std::vector<std::string> all{binary, "--headless"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    GameLife r;
    if (pid < 0) return r;
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (killAfter > 0 && elapsed >= killAfter) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    std::ifstream in(logFile);
    r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

class KillAtAnyMomentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fm-kill-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        engine::Paths::Init((root / "tables").string());
        DataManager::Instance().InitData();
        ASSERT_TRUE(DataManager::Instance().IsLoaded());
    }
    void TearDown() override {
        SaveManager::Instance().Close();
        DataManager::Instance().ResetForTests();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static PlayerConfig& Player() { return SaveManager::Instance().playerConfig; }

    /// A player `kStartLevel` stages on with no gold and an army that wins every coming stage.
    void SeedSave(const fs::path& dir) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Paths::Init(dir.string());
        SaveManager& save = SaveManager::Instance();
        save.Close();
        save.Init();
        Player() = PlayerConfig::Defaults();
        Player().gold = 0;
        Player().curLevelID = kStartLevel;
        Player().maxUnlockLvOutBattle = kStartLevel;
        for (int cell = 0; cell < kArmyCells; ++cell) Player().AddArmy(cell, 48, kArmyNum);
        ASSERT_TRUE(save.SavePlayerCfg());
        save.Close();
    }

    /// Reads the save the way the game does; false (with the reason) when it is not whole.
    ::testing::AssertionResult ReadSave(const fs::path& dir) {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged") != std::string::npos)
                return ::testing::AssertionFailure() << "a damaged save was put aside: " << e.path();
        engine::Paths::Init(dir.string());
        SaveManager& save = SaveManager::Instance();
        save.Close();
        save.Init();
        if (!save.file || !save.file->HasKey(SaveManager::kPlayerConfigKey)) return ::testing::AssertionFailure() << "no player record";
        save.Close();
        return ::testing::AssertionSuccess();
    }

    /// The stage-map reward of a stage: gold, a box or none. A stage that is a multiple of five is
    /// not on the map after it is won, so it pays nothing.
    static StageRewardKind RewardKind(int stage) {
        const BattleStageDefine* row = DataManager::Instance().csvData.GetBattleStageByID(stage);
        if (!row || stage % 5 == 0) return StageRewardKind::None;
        const StageRewardKind kind = StageRewards::KindOf(*row);
        return kind == StageRewardKind::Gold || kind == StageRewardKind::Box ? kind : StageRewardKind::None;
    }
    static int64_t RewardGold(int stage) {
        return RewardKind(stage) == StageRewardKind::Gold ? std::stoll(DataManager::Instance().csvData.GetBattleStageByID(stage)->UnlockItemValue) : 0;
    }

    /// Whether the saved record `p` is one the game can reach: `battleGold[s]` is the kill gold of
    /// winning stage s, as the uninterrupted run paid it.
    ::testing::AssertionResult Consistent(const PlayerConfig& p, const std::map<int, int64_t>& battleGold) {
        const int won = p.curLevelID, paidUpTo = p.maxUnlockLvOutBattle;
        if (won < kStartLevel || paidUpTo > won || paidUpTo < kStartLevel)
            return ::testing::AssertionFailure() << "stages won " << won << ", map rewards taken up to " << paidUpTo;
        int64_t gold = 0;
        int boxes = 0;
        for (int s = kStartLevel + 1; s <= won; ++s) {
            auto it = battleGold.find(s);
            if (it == battleGold.end()) return ::testing::AssertionFailure() << "stage " << s << " is beyond the reference run";
            gold += it->second;
        }
        for (int s = kStartLevel + 1; s <= paidUpTo; ++s) {
            gold += RewardGold(s);
            boxes += RewardKind(s) == StageRewardKind::Box;
        }
        // To fight stage `won` the player went through the town at every stage before it.
        for (int s = kStartLevel + 1; s < won; ++s)
            if (RewardKind(s) != StageRewardKind::None && paidUpTo < s) return ::testing::AssertionFailure() << "the map reward of stage " << s << " was lost";
        if (p.gold + p.unpaidBattleGold != gold)
            return ::testing::AssertionFailure() << "gold " << p.gold << " + owed " << p.unpaidBattleGold << ", but stages won " << won
                                                 << " and map rewards to " << paidUpTo << " paid " << gold;
        if (p.boxCount != boxes) return ::testing::AssertionFailure() << p.boxCount << " boxes, " << boxes << " earned";
        if (p.boxCount > 0 && p.openBoxTime <= 0) return ::testing::AssertionFailure() << "a box without its timer";
        return ::testing::AssertionSuccess();
    }

    static PlayerConfig Saved(const fs::path& dir) {
        engine::Paths::Init(dir.string());
        SaveManager::Instance().Close();
        SaveManager::Instance().Init();
        PlayerConfig p = Player();
        SaveManager::Instance().Close();
        return p;
    }

    /// Plays `kills` lives of the game on one data folder, each killed at a random moment.
    void KillRepeatedly(uint64_t seed, int kills) {
        // The uninterrupted run: what each stage's win pays, and how long a battle takes here.
        const fs::path ref = root / "reference";
        SeedSave(ref);
        const GameLife whole = RunGame({"--data-dir", ref.string(), "--seed", std::to_string(seed), "--battles", std::to_string(kReferenceBattles)}, 0,
                                  root / "reference.log");
        ASSERT_EQ(whole.code, 0) << whole.output;
        std::map<int, int64_t> battleGold;
        const std::regex won(R"(end panel: won with (\d+) gold)");
        int stage = kStartLevel;
        for (auto it = std::sregex_iterator(whole.output.begin(), whole.output.end(), won); it != std::sregex_iterator(); ++it)
            battleGold[++stage] = std::stoll((*it)[1]);
        ASSERT_EQ(stage, kStartLevel + kReferenceBattles) << "every battle of the reference run is won\n" << whole.output;
        ASSERT_TRUE(Consistent(Saved(ref), battleGold));
        const GameLife idle = RunGame({"--data-dir", (root / "idle").string(), "--frames", "1"}, 0, root / "idle.log");
        const double startUp = idle.seconds;
        const double perBattle = std::max(0.05, (whole.seconds - startUp) / kReferenceBattles);
        std::printf("start-up %.2f s, one battle and its town %.2f s\n", startUp, perBattle);

        const fs::path dir = root / "killed";
        SeedSave(dir);
        std::mt19937_64 rng(seed);
        std::uniform_real_distribution<double> when(0.0, startUp + 2.0 * perBattle);
        PlayerConfig before = Saved(dir);
        int progressed = 0;
        for (int k = 0; k < kills; ++k) {
            // Near the end of what the reference knows, the player starts over.
            if (before.curLevelID >= kStartLevel + kReferenceBattles - 1) {
                SeedSave(dir);
                before = Saved(dir);
            }
            const double at = when(rng);
            // No further than the reference run went: a life that gets there before the kill ends by itself.
            const int left = kStartLevel + kReferenceBattles - before.curLevelID;
            const GameLife r = RunGame({"--data-dir", dir.string(), "--seed", std::to_string(seed), "--battles", std::to_string(left)}, at,
                                       root / "killed.log");
            ASSERT_TRUE(r.killed || r.code == 0) << "kill " << k << " at " << at << " s: the game ended by itself with " << r.code << "\n" << r.output;
            ASSERT_TRUE(ReadSave(dir)) << "kill " << k << " at " << at << " s";
            const PlayerConfig after = Saved(dir);
            ASSERT_TRUE(Consistent(after, battleGold)) << "kill " << k << " at " << at << " s\n" << r.output;
            ASSERT_GE(after.curLevelID, before.curLevelID) << "kill " << k << ": a won stage was lost";
            ASSERT_GE(after.gold + after.unpaidBattleGold, before.gold + before.unpaidBattleGold) << "kill " << k << ": gold was lost";
            progressed += after.curLevelID > before.curLevelID;
            before = after;
        }
        EXPECT_GT(progressed, kills / 10) << "the kills left the game time to win stages";
        // A last start that is not cut short pays whatever the killed ones left owed (four seconds:
        // the splash and the town, too short to win another stage).
        const GameLife last = RunGame({"--data-dir", dir.string(), "--seed", std::to_string(seed), "--frames", "240"}, 0, root / "last.log");
        ASSERT_EQ(last.code, 0) << last.output;
        const PlayerConfig end = Saved(dir);
        EXPECT_TRUE(Consistent(end, battleGold));
        EXPECT_EQ(end.unpaidBattleGold, 0);
    }

    fs::path root;
};

// Four entries of fifty kills each (ten under the sanitizer), so ctest runs them side by side.
TEST_F(KillAtAnyMomentTest, KillsA) { KillRepeatedly(11, kKillsPerEntry); }
TEST_F(KillAtAnyMomentTest, KillsB) { KillRepeatedly(22, kKillsPerEntry); }
TEST_F(KillAtAnyMomentTest, KillsC) { KillRepeatedly(33, kKillsPerEntry); }
TEST_F(KillAtAnyMomentTest, KillsD) { KillRepeatedly(44, kKillsPerEntry); }

}  // namespace

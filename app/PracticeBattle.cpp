// Practice battles.
#include "app/PracticeBattle.h"

#include "app/StageFlow.h"
#include "battle/BattleController.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "platform/Engine.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "units/SoldierController.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

using tolvane::MsgType;

namespace {

// Accepts only text that is a number from end to end: "25" passes, while "25a", an empty text or a
// value too large for 64 bits fails. A minus sign gets through, so the caller checks the range.
bool ParseNumber(std::string_view s, int64_t& v) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// Takes one item per comma: "48x25,6" gives {48, 25} and {6, 1}, 26 cells in total. An empty text
// or a trailing comma leaves an empty item, which is an error. After a failure `out` still holds
// the entries read before the bad one.
bool PracticeBattle::ParseArmy(const std::string& text, std::vector<Cells>& out, std::string& error) {
    out.clear();
    int64_t total = 0;
    std::string_view rest = text;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const size_t x = item.find_first_of("xX");
        int64_t id = 0, count = 1;
        if (!ParseNumber(item.substr(0, x), id) || id <= 0 || (x != std::string_view::npos && (!ParseNumber(item.substr(x + 1), count) || count <= 0))) {
            error = fmt::format("'{}' is not UNIT or UNITxCOUNT (a unit ID and a number of cells, e.g. 48x25)", item);
            return false;
        }
        total += count;
        if (total > PlayerConfig::kArmyCellCount) {
            error = fmt::format("the army fills more than the grid's {} cells", PlayerConfig::kArmyCellCount);
            return false;
        }
        out.push_back({id, static_cast<int>(count)});
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return true;
}

const std::vector<int>& PracticeBattle::FillOrder() {
    // Built once, on first use. Cells are numbered row * 5 + column, so the order begins 2, 1, 3,
    // 0, 4 and goes on with 7, 6, 8, 5, 9, up to 25 entries.
    static const std::vector<int> order = [] {
        std::vector<int> v;
        constexpr int kSide = 5;
        for (int row = 0; row < kSide; ++row)
            for (int column : {2, 1, 3, 0, 4}) v.push_back(row * kSide + column);
        return v;
    }();
    return order;
}

// The event handlers are member functions and need an object that outlives the scenes. It holds
// only the subscriptions; the state of the battle is in the static sRun.
PracticeBattle& PracticeBattle::Listener() {
    static PracticeBattle listener;
    return listener;
}

PracticeBattle::Run PracticeBattle::sRun;

void PracticeBattle::Enable(std::int32_t stage, std::vector<Cells> army) {
    // Starting from a fresh Run drops an earlier outcome and end state, which would otherwise make
    // the handlers ignore the new battle.
    sRun = Run{};
    sRun.enabled = true;
    sRun.stage = stage;
    sRun.army = std::move(army);
    SaveManager::Instance().SetReadOnly(true);
    PracticeBattle& listener = Listener();
    listener.mEvents.Clear();  // enabled again: one handler each, not two
    listener.mEvents.Listen(MsgType::BATTLE_WIN, &listener, &PracticeBattle::OnWin);
    listener.mEvents.Listen(MsgType::BATTLE_LOSE, &listener, &PracticeBattle::OnLose);
    listener.mEvents.Listen(MsgType::CAMERA_ARRIVED, &listener, &PracticeBattle::OnFightBegins);
    listener.mEvents.Listen(MsgType::AFTER_VS_BEGIN_BATTLE, &listener, &PracticeBattle::OnFightEnds);
    // The hook outlives ResetForTests, so it checks `enabled` on each scene load instead of being
    // removed.
    if (!sSceneHook)
        sSceneHook = engine::SceneManager::AddSceneLoaded([](const engine::Scene& scene) {
            if (!sRun.enabled) return;
            // Reaching the main city with a result in means the battle's end has been shown, so
            // the game can quit. Without a result this scene is ignored.
            if (scene.name == GlobalConstant::Scene_main_city && sRun.outcome != Outcome::None) {
                engine::Log::Info("practice battle over: {}", sRun.outcome == Outcome::Won ? "won" : "lost");
                engine::Engine::Quit();
            } else if (scene.name != "Splash" && scene.name != GlobalConstant::Scene_main_city) {
                sRun.battleLoaded = true;
            }
        });
}

std::string PracticeBattle::Prepare() {
    const TableData& tables = DataManager::Instance().csvData;
    PlayerConfig& player = SaveManager::Instance().playerConfig;
    // The record holds one less than the stage to play: stage 12 is stored as 11.
    player.curLevelID = sRun.stage - 1;
    // A practice battle is nobody's first session: the hints stay for a real save's first stages.
    player.guideSeen = -1;
    if (!sRun.army.empty()) {
        // The whole army is checked before InitArmyCells, so an unknown unit leaves the formation
        // untouched. badArmy lets ExitCode tell this case from other set-up failures.
        for (const Cells& c : sRun.army)
            if (!tables.GetKnightArmyByID(c.unitId)) {
                engine::Log::Error("practice battle: --army names unit {}, which the unit table does not have", c.unitId);
                sRun.badArmy = true;
                return {};
            }
        player.InitArmyCells();
        // `next` runs on across the entries: "48x2,6" puts unit 48 into cells 2 and 1 and unit 6
        // into cell 3. The counts must add up to no more than the 25 entries of FillOrder, as the
        // index is not checked here.
        size_t next = 0;
        for (const Cells& c : sRun.army)
            for (int i = 0; i < c.count; ++i)
                player.AddArmy(FillOrder()[next++], c.unitId, tables.GetKnightArmyByID(c.unitId)->ArmyNum);
    }
    bool anySoldier = false;
    // Runs after the army is placed, so it covers the saved formation as well as a given one.
    for (const auto& cell : player.armyCells) anySoldier |= cell.armyID > 0;
    if (!anySoldier) {
        engine::Log::Error("practice battle: the saved formation holds no soldier; give one with --army");
        return {};
    }
    const std::string scene = StageFlow::SceneOfStage(sRun.stage);
    if (scene.empty()) return {};
    engine::Log::Info("practice battle: stage {} in scene '{}'; nothing is saved", sRun.stage, scene);
    return scene;
}

// The map both counts and sorts: 48, 6, 6 becomes "6x2,48x1".
std::string PracticeBattle::Survivors(const std::vector<std::int64_t>& unitIds) {
    std::map<std::int64_t, int> counts;
    for (std::int64_t id : unitIds) ++counts[id];
    std::string out;
    for (const auto& [id, n] : counts) out += fmt::format("{}{}x{}", out.empty() ? "" : ",", id, n);
    return out.empty() ? "-" : out;
}

void PracticeBattle::OnFightBegins() {
    // Only the first arrival counts; -1 means that the fight has not begun.
    if (sRun.fightFrame < 0) sRun.fightFrame = engine::Time::frameCount();
}

// The last blow has fallen: the frame and the survivors are taken now, before the victory
// poses and the end delay.
void PracticeBattle::OnFightEnds(bool fighting) {
    // Only the first message with `fighting` false is recorded. If no battle is found below,
    // endState stays empty and PrintResult falls back to zeros.
    if (fighting || !sRun.endState.empty()) return;
    engine::GameObject* go = engine::GameObject::Find("Battle");
    const BattleController* battle = go ? go->GetComponent<BattleController>() : nullptr;
    if (!battle) return;
    const auto side = [](const std::vector<SoldierController*>& units, std::int64_t& hp) {
        std::vector<std::int64_t> ids;
        for (const SoldierController* s : units) {
            ids.push_back(s->sData.soldierID);
            // Hit points below zero count as 0, so they do not lower the side's sum: 30 and -5
            // give 30.
            hp += std::max(0, s->stats().CurHp);
        }
        return Survivors(ids);
    };
    std::int64_t knightHp = 0, enemyHp = 0;
    const std::string knights = side(battle->GetKnightArmy(), knightHp);
    const std::string enemies = side(battle->GetEnemyArmy(), enemyHp);
    // A camera arrival at frame 100 and an end at frame 460 give 360 frames; without an arrival
    // the count is 0.
    const std::int64_t frames = sRun.fightFrame < 0 ? 0 : engine::Time::frameCount() - sRun.fightFrame;
    sRun.endState = fmt::format("frames={} knights={} knight_hp={} enemies={} enemy_hp={}", frames, knights, knightHp, enemies, enemyHp);
}

void PracticeBattle::PrintResult() {
    // The outcome must be set before this call, since anything but Won prints as "lost". The
    // fallback text has the same fields as endState, so the line keeps its form.
    sRun.resultLine = fmt::format("practice battle: stage={} result={} {}", sRun.stage, sRun.outcome == Outcome::Won ? "won" : "lost",
                              sRun.endState.empty() ? "frames=0 knights=- knight_hp=0 enemies=- enemy_hp=0" : sRun.endState);
    std::printf("%s\n", sRun.resultLine.c_str());
    // Pushes the line out at once, so a program reading the output through a pipe need not wait
    // for the process to end.
    std::fflush(stdout);
}

void PracticeBattle::OnWin(std::int32_t) {
    // The first result stands: a later win or loss neither changes the outcome nor prints a second
    // line.
    if (sRun.outcome != Outcome::None) return;
    sRun.outcome = Outcome::Won;
    PrintResult();
}

void PracticeBattle::OnLose(std::int32_t) {
    if (sRun.outcome != Outcome::None) return;
    sRun.outcome = Outcome::Lost;
    PrintResult();
}

// A result decides first, whatever else happened. Without one, a bad army gives 2, and a window
// closed after the battle loaded gives 0. A window closed before that gives 3, as does a headless
// run without a result.
int PracticeBattle::ExitCode(bool headless) {
    if (sRun.outcome == Outcome::Won) return 0;
    if (sRun.outcome == Outcome::Lost) return 1;
    if (sRun.badArmy) return 2;
    if (!headless && sRun.battleLoaded) return 0;
    engine::Log::Error(sRun.battleLoaded ? "practice battle: the battle did not come to its end" : "practice battle: the battle could not be set up");
    return 3;
}

// The scene hook stays installed but does nothing while `enabled` is false. The save can be
// written again afterwards.
void PracticeBattle::ResetForTests() {
    Listener().mEvents.Clear();
    sRun = Run{};
    SaveManager::Instance().SetReadOnly(false);
}

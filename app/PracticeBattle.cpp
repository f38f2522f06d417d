// Practice battles.
#include "app/PracticeBattle.h"

#include "app/StageFlow.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "platform/Engine.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"

#include <charconv>

using tolvane::MsgType;

namespace {

bool ParseNumber(std::string_view s, int64_t& v) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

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
    static const std::vector<int> order = [] {
        std::vector<int> v;
        constexpr int kSide = 5;
        for (int row = 0; row < kSide; ++row)
            for (int column : {2, 1, 3, 0, 4}) v.push_back(row * kSide + column);
        return v;
    }();
    return order;
}

PracticeBattle& PracticeBattle::Listener() {
    static PracticeBattle listener;
    return listener;
}

void PracticeBattle::Enable(std::int32_t stage, std::vector<Cells> army) {
    sEnabled = true;
    sStage = stage;
    sArmy = std::move(army);
    sOutcome = Outcome::None;
    sBattleLoaded = false;
    sBadArmy = false;
    SaveManager::Instance().SetReadOnly(true);
    PracticeBattle& listener = Listener();
    listener.mEvents.Clear();  // enabled again: one handler each, not two
    listener.mEvents.Listen(MsgType::BATTLE_WIN, &listener, &PracticeBattle::OnWin);
    listener.mEvents.Listen(MsgType::BATTLE_LOSE, &listener, &PracticeBattle::OnLose);
    if (!sSceneHook)
        sSceneHook = engine::SceneManager::AddSceneLoaded([](const engine::Scene& scene) {
            if (!sEnabled) return;
            if (scene.name == GlobalConstant::Scene_main_city && sOutcome != Outcome::None) {
                engine::Log::Info("practice battle over: {}", sOutcome == Outcome::Won ? "won" : "lost");
                engine::Engine::Quit();
            } else if (scene.name != "Splash" && scene.name != GlobalConstant::Scene_main_city) {
                sBattleLoaded = true;
            }
        });
}

std::string PracticeBattle::Prepare() {
    const TableData& tables = DataManager::Instance().csvData;
    PlayerConfig& player = SaveManager::Instance().playerConfig;
    player.curLevelID = sStage - 1;
    if (!sArmy.empty()) {
        for (const Cells& c : sArmy)
            if (!tables.GetKnightArmyByID(c.unitId)) {
                engine::Log::Error("practice battle: --army names unit {}, which the unit table does not have", c.unitId);
                sBadArmy = true;
                return {};
            }
        player.InitArmyCells();
        size_t next = 0;
        for (const Cells& c : sArmy)
            for (int i = 0; i < c.count; ++i)
                player.AddArmy(FillOrder()[next++], c.unitId, tables.GetKnightArmyByID(c.unitId)->ArmyNum);
    }
    bool anySoldier = false;
    for (const auto& cell : player.armyCells) anySoldier |= cell.armyID > 0;
    if (!anySoldier) {
        engine::Log::Error("practice battle: the saved formation holds no soldier; give one with --army");
        return {};
    }
    const std::string scene = StageFlow::SceneOfStage(sStage);
    if (scene.empty()) return {};
    engine::Log::Info("practice battle: stage {} in scene '{}'; nothing is saved", sStage, scene);
    return scene;
}

void PracticeBattle::OnWin(std::int32_t) {
    if (sOutcome == Outcome::None) sOutcome = Outcome::Won;
}

void PracticeBattle::OnLose(std::int32_t) {
    if (sOutcome == Outcome::None) sOutcome = Outcome::Lost;
}

int PracticeBattle::ExitCode(bool headless) {
    if (sOutcome == Outcome::Won) return 0;
    if (sOutcome == Outcome::Lost) return 1;
    if (sBadArmy) return 2;
    if (!headless && sBattleLoaded) return 0;
    engine::Log::Error(sBattleLoaded ? "practice battle: the battle did not come to its end" : "practice battle: the battle could not be set up");
    return 3;
}

void PracticeBattle::ResetForTests() {
    Listener().mEvents.Clear();
    sEnabled = false;
    sStage = 0;
    sArmy.clear();
    sOutcome = Outcome::None;
    sBattleLoaded = false;
    sBadArmy = false;
    SaveManager::Instance().SetReadOnly(false);
}

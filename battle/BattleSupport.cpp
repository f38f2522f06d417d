/*
 * Gives battle code one static front to the data tables, the save, analytics, sound, effects and
 * tips, so callers need not reach the singletons behind them. Most calls forward straight to a
 * manager or SDK. The only state kept here is the tip handler and a cached answer on whether the
 * army icon atlas exists.
 */
#include "battle/BattleSupport.h"

#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/Log.h"
#include "platform/sdk/AppAnalyticsSdk.h"
#include "platform/sdk/GameAnalyticsSdk.h"
#include "platform/Paths.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteAtlas.h"
#include "data/GlobalConstant.h"

namespace {

const TableData& Tables() { return DataManager::Instance().csvData; }

// Shared by the begin, completed and failed reports, so all three carry the same id text for a
// given stage.
std::string MissionId(int32_t stage) { return tolvane::Utils::FormatInt(stage); }

// The function-local static is built on first use, so a handler can be set at any point in
// start-up; the reference lets setter and caller share one object.
std::function<void(const std::string&)>& TipHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

}  // namespace

const KnightArmyDefine* BattleSupport::KnightArmy(int64_t id) { return Tables().GetKnightArmyByID(id); }
const EnemyArmyDefine* BattleSupport::EnemyArmy(int64_t id) { return Tables().GetEnemyArmyByID(id); }
const BattleStageDefine* BattleSupport::BattleStage(int64_t id) { return Tables().GetBattleStageByID(id); }
const StrikeJumpDefine* BattleSupport::StrikeJump(int64_t id) { return Tables().GetStrikeJumpByID(id); }
const CallMonsterDefine* BattleSupport::CallMonster(int64_t id) { return Tables().GetCallMonsterByID(id); }

// Returns nullptr for an empty table, since front() on an empty vector is undefined. The row stays
// owned by the table.
const RandomStageDefine* BattleSupport::FirstRandomStage() {
    const auto& rows = Tables().RandomStage;
    return rows.empty() ? nullptr : rows.front().get();
}

// Hands out the save manager's own object, so edits through the reference act on it directly
// rather than on a copy.
PlayerConfig& BattleSupport::Player() { return SaveManager::Instance().playerConfig; }
bool BattleSupport::SavePlayer() { return SaveManager::Instance().SavePlayerCfg(); }
// Runs Init only while no save file is held, so a later call leaves an opened save alone.
void BattleSupport::OpenSave() {
    if (!SaveManager::Instance().file) SaveManager::Instance().Init();
}
void BattleSupport::AddUnlockCard(int64_t unitId) { SaveManager::Instance().globalConfig.AddUnlockCard(unitId); }

void BattleSupport::ReportMissionBegin(int32_t stage) { engine::sdk::GameAnalyticsSdk::Instance().OnMissionBegin(MissionId(stage)); }
void BattleSupport::ReportMissionCompleted(int32_t stage) { engine::sdk::GameAnalyticsSdk::Instance().OnMissionCompleted(MissionId(stage)); }
void BattleSupport::ReportMissionFailed(int32_t stage) { engine::sdk::GameAnalyticsSdk::Instance().OnMissionFailed(MissionId(stage), ""); }
void BattleSupport::ReportAccountLevel(int32_t stagesWon) { engine::sdk::GameAnalyticsSdk::Instance().SetAccountLevel(stagesWon); }
// An empty flag logs the bare name; otherwise the flag becomes a key with the value "1", so
// "first" is sent as {"first": "1"}.
void BattleSupport::ReportEvent(const std::string& name, const std::string& flag) {
    auto& analytics = engine::sdk::AppAnalyticsSdk::Instance();
    if (flag.empty()) analytics.LogEvent(name);
    else analytics.LogEvent(name, nlohmann::json{{flag, "1"}});
}
// The id is part of the event name, so id 12 logs EVT_ARMY_LEVELUP_12 and each id counts as a
// separate event.
void BattleSupport::ReportArmyLevelUp(int64_t levelUpId) {
    engine::sdk::AppAnalyticsSdk::Instance().LogEvent("EVT_ARMY_LEVELUP_" + std::to_string(levelUpId));
}

engine::GameObject* BattleSupport::CreateObject(const engine::GameObject* tpl, engine::Transform* parent) {
    return tolvane::Utils::CreateGameObject(tpl, parent);
}

void BattleSupport::PlayEffect(const engine::GameObject* tpl, const engine::Vector3& pos, float seconds) {
    if (tpl) tolvane::Utils::PlayEffect(tpl, pos, engine::Quaternion(1, 0, 0, 0), seconds);
}

// The null test must come first because the transform is taken from the attach object.
void BattleSupport::PlayEffectUnder(const std::string& path, engine::GameObject* attach, float seconds) {
    if (attach) tolvane::Utils::PlayEffectWithName(path, &attach->transform(), seconds);
}

void BattleSupport::PlayMusic(const std::string& path, bool loop) { tolvane::SoundManager::Instance().PlayMusicByName(path, loop); }
void BattleSupport::PlaySound(const std::string& path, bool loop) { tolvane::SoundManager::Instance().PlaySoundByName(path, loop); }
void BattleSupport::StopSound(const std::string& name) { tolvane::SoundManager::Instance().Stop(name); }

// Falls back to the log while no handler is set; passing an empty function to SetTipHandler brings
// that fallback back.
void BattleSupport::ShowTip(const std::string& text) {
    if (TipHandler()) TipHandler()(text);
    else engine::Log::Info("tip: {}", text);
}

void BattleSupport::SetTipHandler(std::function<void(const std::string&)> handler) { TipHandler() = std::move(handler); }

bool BattleSupport::LoadArmyIcon(const std::string& spriteName, engine::Image* image) {
    // Looked up once per run: an atlas missing at the first call counts as missing until restart,
    // and each later call returns false without trying to load.
    static const bool atlas = engine::Paths::FindResource(GlobalConstant::ARMY_ICON_ATLA, {".json"}).has_value();
    return atlas && image && tolvane::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, spriteName, image);
}

void BattleSupport::SliceFramedImages(engine::GameObject* root) {
    if (!root) return;
    // Only sprites with a border are switched to sliced drawing; images with no sprite or a
    // borderless one keep their type.
    for (engine::Image* img : root->GetComponentsInChildren<engine::Image>(true))
        if (auto sp = img->sprite(); sp && sp->hasBorder()) img->type = engine::Image::Type::Sliced;
}

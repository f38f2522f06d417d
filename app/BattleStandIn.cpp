// The battle stand-in: a label and the way back to the town.
#include "app/BattleStandIn.h"

#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"

// Names the next stage on the label and in the log, then loads the town after returnDelay seconds.
// A delay of 0 still starts the routine, while a negative one leaves the scene standing.
void BattleStandIn::Start() {
    SaveManager::Instance().Init();
    const std::string text = fmt::format("Battle of stage {0} ({1}).", SaveManager::Instance().playerConfig.NextLevel(),
                                         engine::SceneManager::GetActiveScene().name);
    // The label is optional; the log line below carries the same text without it.
    if (auto* l = label.Get()) l->text = text;
    engine::Log::Info("{}", text);
    if (returnDelay >= 0) StartRoutine(ReturnToTown());
}

engine::Routine BattleStandIn::ReturnToTown() {
    co_await engine::WaitForSeconds(returnDelay);
    engine::Log::Info("back to {}", GlobalConstant::Scene_main_city);
    engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city);
}

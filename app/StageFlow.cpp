// Stage numbers to battle scenes.
#include "app/StageFlow.h"

#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"

// Chooses a stage's battle scene and loads it for the player's next stage. Stage 80 takes the
// scene of its own row; stage 81 draws one from the random list, anew on each call, so two calls
// may differ. An empty name means no scene, which LoadNextBattle turns into false.
std::string StageFlow::SceneOfStage(std::int32_t stage) {
    const TableData& tables = DataManager::Instance().csvData;
    if (stage <= kDesignedStages) {
        if (const BattleStageDefine* s = tables.GetBattleStageByID(stage)) return s->SceneName;
        engine::Log::Error("no scene for stage {}: the stage table has no such row", stage);
        return {};
    }
    if (tables.RandomStage.empty() || tables.RandomStage.front()->SceneName.empty()) {
        engine::Log::Error("no scene for stage {}: the random stage table is empty", stage);
        return {};
    }
    const auto& names = tables.RandomStage.front()->SceneName;
    // With 3 names the index must be 0 to 2, so this relies on Range leaving out its upper bound.
    return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

void StageFlow::PrepareDirectStart() {
    DataManager& data = DataManager::Instance();
    if (!data.IsLoaded() && data.csvData.KnightArmy.empty()) data.InitData();
    SaveManager& save = SaveManager::Instance();
    // A save that already has its file is left alone, army included.
    if (!save.file) {
        save.Init();
        if (!save.playerConfig.IsInitArmy()) save.playerConfig.AddArmy();
    }
}

bool StageFlow::LoadNextBattle() {
    SaveManager::Instance().Init();
    const std::int32_t next = SaveManager::Instance().playerConfig.NextLevel();
    const std::string scene = SceneOfStage(next);
    if (scene.empty()) return false;
    engine::Log::Info("stage {}: loading battle scene '{}'", next, scene);
    return engine::SceneManager::LoadScene(scene);
}

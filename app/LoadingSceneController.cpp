// The loading scene's one job: the target scene in the background.
#include "app/LoadingSceneController.h"

#include "app/MapLoadJob.h"
#include "data/DataManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"

// Switches scenes through an intermediate loading scene. StartLoad leaves the target in the static
// sceneName, which outlives the scene change; the controller there picks it up, queues one job
// worth the whole bar and starts the background load. Update then turns the queue's percentage
// into the slider's fill and retires the finished job.
void LoadingSceneController::StartLoad(const std::string& name) {
    sceneName = name;
    engine::SceneManager::LoadScene(kSceneName);
}

void LoadingSceneController::StartLoad(std::int64_t stageId) {
    const BattleStageDefine* stage = DataManager::Instance().csvData.GetBattleStageByID(stageId);
    if (!stage) {
        engine::Log::Error("LoadingSceneController StartLoad: no stage {}", stageId);
        return;
    }
    StartLoad(stage->SceneName);
}

void LoadingSceneController::Awake() {
    if (auto* s = mSlider.Get()) s->fillAmount = 0;
    mLoadCfg = std::make_unique<LoadingConfig>();
}

void LoadingSceneController::Start() {
    mLoadCfg->Clear();
    mLoadCfg->Enqueue(std::make_unique<MapLoadJob>(100.0f));
    LoadJobs();
}

void LoadingSceneController::LoadJobs() {
    LoadJob* job = mLoadCfg->Head();
    if (!job) return;
    if (dynamic_cast<MapLoadJob*>(job)) {
        // Started before OnStart because the routine assigns mAsync; a MapLoadJob given a null
        // handle reports 0 and never becomes done.
        StartRoutine(LoadSceneRoutine());
        job->OnStart(mAsync);
    }
}

engine::Routine LoadingSceneController::LoadSceneRoutine() {
    engine::Log::Info("loading scene: loading '{}'", sceneName);
    mAsync = engine::SceneManager::LoadSceneAsync(sceneName);
    co_await engine::WaitFor(mAsync);
}

void LoadingSceneController::Update() {
    // A load progress of 0.45 gives 45 and a fill of 0.45; from 0.9 on it gives 100 and a full
    // bar.
    const float percent = mLoadCfg->Percent();
    if (percent > 0)
        if (auto* s = mSlider.Get()) s->fillAmount = percent / 100.0f;
    bool removed = false;
    mLoadCfg->OnUpdate(removed);
    if (removed && !mLoadCfg->Jobs.empty()) {
        LoadJobs();
    } else if (mLoadCfg->Jobs.empty() && mAsync) {
        // Until the new scene replaces this one: let go of what the previous scenes left behind.
        engine::Resources::UnloadUnusedAssets();
    }
}

// The splash screen: loads the tables and then the first real scene behind a weighted progress bar.
#pragma once

#include "app/LoadingConfig.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class SceneLoadOperation;
}

/// Loads the table file (half the bar), gives a new player the starting army, then loads stage 1's
/// scene for a player who never won a stage or "MainCity" for everyone else (the other half).
/// A table file that cannot be fetched or fails its check stops the splash with a message.
class SplashController final : public engine::Behaviour {
    ENGINE_COMPONENT(SplashController)
public:
    SplashController() = default;

    /// The percentage label, "{0}%"; it keeps its designed text until there is progress.
    engine::Ref<engine::Text> progress;
    /// The two bars, driven identically (0 to 1): filled images whose fillAmount is the value.
    engine::Ref<engine::Image> progressSlider;
    engine::Ref<engine::Image> fakeProgressSlider;
    /// Where a loading failure is shown; the percentage label when absent.
    engine::Ref<engine::Text> message;

    static void Fields(engine::FieldList<SplashController>& f) {
        f.Add("progress", &SplashController::progress, "the percentage label")
            .Add("progressSlider", &SplashController::progressSlider, "progress bar: a filled image (fillMethod 1)")
            .Add("fakeProgressSlider", &SplashController::fakeProgressSlider, "second progress bar, driven like the first")
            .Add("message", &SplashController::message, "label for a loading failure (optional)");
    }

    /// The scene load, none until it started.
    std::shared_ptr<engine::SceneLoadOperation> mAsync;
    std::unique_ptr<LoadingConfig> mLoadCfg;

    /// The routine that fetches and decodes the tables; DataManager::GetTableData unless replaced
    /// (tests script the fetch with it). Empty restores the default.
    static void SetTableLoader(std::function<engine::Routine()> loader);

    /// The failure shown, empty while loading goes well.
    const std::string& failure() const { return mFailure; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void LoadJobs();
    void LoadLocalData();
    engine::Routine LoadSceneRoutine();
    void ShowProgress(float percent);
    void Fail(const std::string& text);
    bool CheckTablesDamaged();
    void CheckFailures();

    engine::RoutineHandle mTableRoutine;
    bool mTableStarted = false;
    int mLastLoggedPercent = -1;
    std::string mFailure;
};

// The loading scene: one progress bar while another scene loads in the background.
#pragma once

#include "app/LoadingConfig.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Graphic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class SceneLoadOperation;
}

class LoadingSceneController final : public engine::Behaviour {
    ENGINE_COMPONENT(LoadingSceneController)
public:
    LoadingSceneController() = default;

    /// The scene the loading scene is to load.
    static inline std::string sceneName;  // static by design: one for the whole program
    static constexpr const char* kSceneName = "LoadingScene";

    /// Shows the loading scene at once; it then loads `name` in the background.
    static void StartLoad(const std::string& name);
    /// The same for the scene of a stage record (nothing happens, with an error line, for an unknown stage).
    static void StartLoad(std::int64_t stageId);

    engine::Ref<engine::Image> mSlider;
    static void Fields(engine::FieldList<LoadingSceneController>& f) {
        f.Add("slider", &LoadingSceneController::mSlider, "progress bar: a filled image (fillMethod 1), 0 to 1");
    }

    std::unique_ptr<LoadingConfig> mLoadCfg;
    std::shared_ptr<engine::SceneLoadOperation> mAsync;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void LoadJobs();
    engine::Routine LoadSceneRoutine();
};

// The menu's own fight button, and the one way into the next battle that both fight buttons use.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Button.h"

class MainMenuController final : public engine::Behaviour {
    ENGINE_COMPONENT(MainMenuController)
public:
    engine::Ref<engine::Button> battleBtn;
    /// Headless runs only: seconds of game time before the fight button presses itself (below 0: never).
    float autoPlayDelay = 2.0f;

    static void Fields(engine::FieldList<MainMenuController>& f) {
        f.Add("battleBtn", &MainMenuController::battleBtn, "starts the next battle")
            .Add("autoPlayDelay", &MainMenuController::autoPlayDelay, "headless: seconds before the next battle starts by itself; below 0 never");
    }

    void OnEnterStage();
    /// Plays the click and loads the next stage's battle: above the last designed stage one of the
    /// random scenes; otherwise the stage's new formation cells are unlocked and saved first.
    /// False when the scene could not be found.
    static bool EnterNextStage();

protected:
    void Start() override;

private:
    engine::Routine AutoPlay();
};

// The pause panel of a battle: the game stands still (time scale 0) until resume or leave.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

/// Opened by the pause button and by the back key. Leaving reloads the battle scene: the player is
/// back at the formation of the same stage. Once the battle has ended (its result is saved) the
/// panel no longer opens, so leaving cannot replay a stage already counted as won.
class GamePauseController final : public engine::Behaviour {
    ENGINE_COMPONENT(GamePauseController)
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> quitBtn, continueBtn;
    engine::Ref<engine::GameObject> box;

    static void Fields(engine::FieldList<GamePauseController>& f) {
        f.Add("panel", &GamePauseController::panel, "the panel, hidden until paused")
            .Add("quitBtn", &GamePauseController::quitBtn, "leaves for the formation of the same stage")
            .Add("continueBtn", &GamePauseController::continueBtn, "resumes the battle")
            .Add("box", &GamePauseController::box, "the panel's box, which pops in on real time");
    }

    GamePauseController() = default;

    void Pause();
    void Resume();
    void QuitToFormation();
    bool paused() const { return mPaused; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::EventSubscriptions mEvents;
    int mBackKey = 0;
    bool mPaused = false;
    bool mEnded = false;
    bool mLeaving = false;
    float mPop = 1;  // real seconds since the panel opened, for its pop-in
};

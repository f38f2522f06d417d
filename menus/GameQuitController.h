// The town's "quit?" question: the back key with no panel open asks it; Yes saves and ends the
// game, No (or the back key again) closes it.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

/// Its back-key handler is added when the town starts, before any panel's and the tabs', so every
/// panel open over the town takes the key first, the tab bar goes back to Home next, and the
/// question is only asked of a bare town on its main tab.
class GameQuitController final : public engine::Behaviour {
    ENGINE_COMPONENT(GameQuitController)
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> yesBtn, noBtn;

    static void Fields(engine::FieldList<GameQuitController>& f) {
        f.Add("panel", &GameQuitController::panel, "the question, hidden until the back key asks it")
            .Add("yesBtn", &GameQuitController::yesBtn, "saves and ends the game")
            .Add("noBtn", &GameQuitController::noBtn, "closes the question");
    }

    GameQuitController() = default;

    void ShowPanel();
    void ClosePanel();
    /// Writes the save and asks the loop to end (the way out flushes it once more).
    void QuitGame();
    bool panelShown() const { return panel.Get() && panel.Get()->activeSelf(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int mBackKey = 0;
    bool mQuitting = false;
};

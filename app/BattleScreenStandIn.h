// The battle screen until its menus exist: a battle button, the result, and the way back to the town.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cstdint>

/// Lives on the battle scene's canvas. The button sends BEGIN_BATTLE as the battle screen's button
/// will; the result shows with the kill gold, which is paid and saved; a few seconds later END_BATTLE
/// tears the battle down and the town loads. With the auto player on, the button stays hidden.
/// The back key leaves the battle for the town at once (the pause screen will take it over).
class BattleScreenStandIn final : public engine::Behaviour {
    ENGINE_COMPONENT(BattleScreenStandIn)
public:
    engine::Ref<engine::Button> battleButton;
    engine::Ref<engine::Text> label;
    /// Seconds of real time the result stays on screen before the town loads.
    float resultSeconds = 3.0f;

    static void Fields(engine::FieldList<BattleScreenStandIn>& f) {
        f.Add("battleButton", &BattleScreenStandIn::battleButton, "starts the battle")
            .Add("label", &BattleScreenStandIn::label, "stage name, then the result")
            .Add("resultSeconds", &BattleScreenStandIn::resultSeconds, "real seconds the result shows before the town");
    }

    BattleScreenStandIn() = default;
    BattleScreenStandIn(const BattleScreenStandIn& o)
        : engine::Behaviour(o), battleButton(o.battleButton), label(o.label), resultSeconds(o.resultSeconds) {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnWin(int32_t gold);
    void OnLose(int32_t gold);
    void ShowResult(const std::string& text, int32_t gold);
    engine::Routine BackToTown();
    engine::EventSubscriptions mEvents;
    bool mResultShown = false;
    bool mLeaving = false;
    int mBackKey = 0;
};

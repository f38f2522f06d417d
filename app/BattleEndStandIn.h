// The end of a battle until its screens exist: the result with the kill gold, then the way back to the town.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/ui/Text.h"

#include <cstdint>

/// Lives on the battle screen. The result shows with the kill gold, which is paid and saved; a few
/// seconds later END_BATTLE tears the battle down and the town loads. The back key leaves the
/// battle for the town at once (the pause screen will take it over).
class BattleEndStandIn final : public engine::Behaviour {
    ENGINE_COMPONENT(BattleEndStandIn)
public:
    engine::Ref<engine::Text> label;
    /// Seconds of real time the result stays on screen before the town loads.
    float resultSeconds = 3.0f;

    static void Fields(engine::FieldList<BattleEndStandIn>& f) {
        f.Add("label", &BattleEndStandIn::label, "the result")
            .Add("resultSeconds", &BattleEndStandIn::resultSeconds, "real seconds the result shows before the town");
    }

    BattleEndStandIn() = default;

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

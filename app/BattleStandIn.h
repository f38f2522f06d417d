// A battle scene until the battle exists: names the stage and returns to the town after a while.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Text.h"

class BattleStandIn final : public engine::Behaviour {
    ENGINE_COMPONENT(BattleStandIn)
public:
    engine::Ref<engine::Text> label;
    /// Seconds of game time before "MainCity" loads again (below 0: never).
    float returnDelay = 3.0f;

    static void Fields(engine::FieldList<BattleStandIn>& f) {
        f.Add("label", &BattleStandIn::label, "text naming the stage")
            .Add("returnDelay", &BattleStandIn::returnDelay, "seconds before the town loads again; below 0 never");
    }

protected:
    void Start() override;

private:
    engine::Routine ReturnToTown();
};

// The town until its menus exist: says where the player stands and offers the next battle.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class TownStandIn final : public engine::Behaviour {
    ENGINE_COMPONENT(TownStandIn)
public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Button> fightButton;
    /// Headless runs only: seconds of game time before the next battle starts by itself (below 0: never).
    float autoPlayDelay = 2.0f;

    static void Fields(engine::FieldList<TownStandIn>& f) {
        f.Add("label", &TownStandIn::label, "text naming the town and the next stage")
            .Add("fightButton", &TownStandIn::fightButton, "starts the next stage's battle")
            .Add("autoPlayDelay", &TownStandIn::autoPlayDelay, "headless: seconds before the next battle starts by itself; below 0 never");
    }

protected:
    void Start() override;

private:
    engine::Routine AutoPlay();
};

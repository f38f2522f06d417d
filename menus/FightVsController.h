// The "VS" panel: the two army sizes face to face as the fight begins.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"

class FightVsController final : public engine::Behaviour {
    ENGINE_COMPONENT(FightVsController)
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> redCount, blueCount;

    static void Fields(engine::FieldList<FightVsController>& f) {
        f.Add("panel", &FightVsController::panel, "the panel, hidden until shown")
            .Add("redCount", &FightVsController::redCount, "the enemies")
            .Add("blueCount", &FightVsController::blueCount, "the player's units");
    }

    FightVsController() = default;

    void ShowVS(int enemyCount, int knightCount);

protected:
    void Awake() override;
};

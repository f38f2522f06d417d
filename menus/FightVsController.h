// The "VS" panel: the two army sizes face to face as the fight begins.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"

#include <cstdint>

/// Hidden until the battle button starts the battle; then it pops in with the sizes the battle last
/// announced and leaves by itself after kShowSeconds of real time, or when the battle ends.
class FightVsController final : public engine::Behaviour {
    ENGINE_COMPONENT(FightVsController)
public:
    engine::Ref<engine::GameObject> panel, box;
    engine::Ref<engine::Text> redCount, blueCount;

    static void Fields(engine::FieldList<FightVsController>& f) {
        f.Add("panel", &FightVsController::panel, "the panel, hidden until shown")
            .Add("box", &FightVsController::box, "the part that pops in")
            .Add("redCount", &FightVsController::redCount, "the enemies")
            .Add("blueCount", &FightVsController::blueCount, "the player's units");
    }

    FightVsController() = default;

    static constexpr float kShowSeconds = 1.6f;

    void ShowVS(int enemyCount, int knightCount);
    bool shown() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnBattleInfo(int32_t enemies, int32_t knights);
    void OnBattleBegin(bool begin);
    void Hide();

    engine::EventSubscriptions mEvents;
    int32_t mEnemies = 0, mKnights = 0;
    float mShownAt = -1;
};

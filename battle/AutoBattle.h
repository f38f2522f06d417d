// Plays a battle without a player: presses the battle button once the scene is ready and logs the fight.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"

#include <cstdint>

/// Added to the battle controller's object when switched on (the --auto-battle option). It sends
/// BEGIN_BATTLE as the battle button would, logs the walk-out, the camera's arrival, each side's
/// count as it changes and the result; headless, the program ends once the result is in.
class AutoBattle : public engine::Behaviour {
    ENGINE_COMPONENT(AutoBattle)
public:
    static void SetEnabled(bool on) { sEnabled = on; }
    static bool IsEnabled() { return sEnabled; }
    /// A player (a person's stand-in that taps the screens) is in charge: the town's headless
    /// fight-button routines stay away.
    static void SetPlayerInCharge(bool on) { sPlayerInCharge = on; }
    static bool PlayerInCharge() { return sPlayerInCharge; }

    /// No designer fields: a copy starts afresh.
    static void Fields(engine::FieldList<AutoBattle>&) {}

    bool pressed() const { return mPressed; }
    bool finished() const { return mFinished; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnBattleInfo(int32_t enemies, int32_t knights);
    void OnWalkingOut();
    void OnCameraStartMove();
    void OnCameraArrived();
    void OnWin(int32_t gold);
    void OnLose(int32_t gold);
    void OnEndAd(int32_t level);

    static inline bool sEnabled = false;
    static inline bool sPlayerInCharge = false;
    engine::EventSubscriptions mEvents;
    bool mPressed = false;
    bool mFinished = false;
    int mFramesReady = 0;
    int32_t mEnemies = -1, mKnights = -1;
    float mStartTime = 0;
};

// Plays a battle without a player: presses the battle button once the scene is ready and logs the fight.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"

#include <cstdint>


/// Added to the battle controller's object when the run's options ask for it (RunOptions::autoBattle,
/// the --auto-battle option). It sends BEGIN_BATTLE as the battle button would, logs the walk-out,
/// the camera's arrival, each side's count as it changes and the result; headless, the program ends
/// once the result is in. With a number of battles set (RunOptions::battles, the --battles option)
/// it presses the end panel's Next instead, the town's fight button follows, and the program ends
/// once that many battles have been paid out.
class AutoBattle : public engine::Behaviour {
    ENGINE_COMPONENT(AutoBattle)
public:
    /// No designer fields: a copy starts afresh.
    static void Fields(engine::FieldList<AutoBattle>&) {}

    bool pressed() const { return mPressed; }
    bool finished() const { return mFinished; }
    /// Waits this many frames more once the scene is ready before pressing, as a slower player.
    void DelayPress(int frames) { mPressDelay = frames; }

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
    void OnEndBattle();

    float mResultAt = -1;  // real time the result came in, while Next waits to be pressed
    engine::EventSubscriptions mEvents;
    bool mPressed = false;
    bool mFinished = false;
    int mFramesReady = 0;
    int mPressDelay = 0;
    int32_t mEnemies = -1, mKnights = -1;
};

// The archers' visual arrow: flies to the archer's target, straight or on an arc, and shows its
// impact. It deals no damage; archers hurt by melee damage at range.
#pragma once

#include "foundation/Bezier.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <optional>

class SoldierController;

/// Also the base of the plain damaging Bullet, which shares its flight.
class Arrow : public engine::Behaviour {
    ENGINE_COMPONENT(Arrow)
public:
    static constexpr float mFlySpeed = 20.0f;
    /// A straight arrow that has not arrived after this many real seconds goes without an impact.
    static constexpr float mArrowMaxFlyTime = 3.0f;
    static constexpr float mCheckDis = 0.5f;
    /// An arc still flying after this many real seconds goes without an impact.
    static constexpr float mMaxArcFlyTime = 10.0f;

    static void Fields(engine::FieldList<Arrow>&) {}

    /// Launches at `target`; a `height` above 0 flies an arc whose top is at that height.
    void FlyToTarget(SoldierController* target, float height, engine::GameObject* effect);
    /// Ends the flight; a time-out (`timeCheck`) shows no impact.
    void DestroyArrow(bool touchGround, bool timeCheck);

    bool IsUpdate = false;

protected:
    void Update() override;
    void OnDestroy() override;
    /// Takes the target, the effect and the flight's start; `raiseLowStart` lifts a start below
    /// the arrival height.
    void Launch(SoldierController* target, float height, engine::GameObject* effect, bool raiseLowStart);

    engine::Ref<engine::GameObject> mImpactEffect;
    engine::Ref<SoldierController> mTarget;
    float mFlyHeight = 0;
    engine::Vector3 mStartPos{0}, mEndPos{0}, mMiddlePos{0};
    int64_t mStartTime = 0;  // BattleClock::Ns()
    std::optional<tolvane::Bezier> mBezier;
    float mSetpTime = 0;
    int64_t mLastUpdateTime = 0;  // BattleClock::RealNs()
};

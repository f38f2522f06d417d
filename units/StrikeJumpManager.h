// A unit's knock-back flight: an arc away from a blow's centre, then a drop to the ground or a fall.
#pragma once

#include "data/StrikeJumpDefine.h"
#include "foundation/Bezier.h"
#include "platform/Math.h"
#include "platform/physics/Collider.h"

#include <optional>

class SoldierController;

/// Stepped by its unit once per frame, after the buff and skill steps. While it flies the unit is
/// skipped by target searches, cannot be thrown again and ignores its skill events.
class StrikeJumpManager {
public:
    enum class StrikeFlyType : int { Line = 0, Parabola = 1 };

    static constexpr float mCheckDis = 0.5f;                  ///< arrival distance
    static constexpr float mFallOffCliffBoomDistance = 2.0f;  ///< how far below the landing point a falling unit ends

    explicit StrikeJumpManager(SoldierController* obj) : mSoldier(obj) {}

    /// Throws the unit one radius further out from the centre, higher the nearer it stood.
    void StrikeJump(const engine::Vector3& explosionCenterPos, float explosionRadius, const StrikeJumpDefine& stikeData,
                    bool checkFallingDown);
    void OnUpdate();
    /// A collider of the "DeathArea" layer lies below the point.
    bool CheckFallOffDeathArea(const engine::Vector3& rayPos);
    /// Where a thrown unit comes down: the ground below the point; when that ground is off the
    /// navigation mesh or there is none, the nearest point of the mesh; the point itself when
    /// neither exists.
    engine::Vector3 CalculateFallOffGroundPos(const engine::Vector3& endPos);

    bool IsStrikJump() const { return mIsStrikJump; }
    StrikeFlyType flyType() const { return mFlyType; }
    float flyHeight() const { return mFlyHeight; }
    float stepTime() const { return mSetpTime; }
    engine::Vector3 endPos() const { return mEndPos; }
    engine::Vector3 middlePos() const { return mMiddlePos; }
    bool isFallOffCliff() const { return mIsFallOffCliff; }

private:
    bool CastDown(const engine::Vector3& p, int layerMask);

    SoldierController* mSoldier;
    bool mIsStrikJump = false;
    int64_t mStartTime = 0;  // BattleClock::Ns()
    engine::Vector3 mStartPos{0}, mEndPos{0}, mMiddlePos{0};
    std::optional<tolvane::Bezier> mBezier;
    float mFlyHeight = 0;
    float mSetpTime = 0;
    float mFallDownSpeed = 0;
    bool mCheckFallingDown = false;
    bool mIsFallOffCliff = false;
    StrikeFlyType mFlyType = StrikeFlyType::Parabola;
    engine::RaycastHit hit;
};

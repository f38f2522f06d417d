#include "units/StrikeJumpManager.h"

#include "data/GlobalConstant.h"
#include "foundation/Utils.h"
#include "platform/Layers.h"
#include "platform/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "units/SoldierController.h"
#include "units/BattleClock.h"

#include <algorithm>

using engine::Vector3;

namespace {
constexpr float kRayLength = 100.0f;
constexpr float kOnMeshDistance = 1.0f;  // a ground point this near the mesh counts as on it

// Clamp that tolerates a record whose minimum is above its maximum (the minimum wins).
float ClampHeight(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

void StrikeJumpManager::StrikeJump(const Vector3& explosionCenterPos, float explosionRadius, const StrikeJumpDefine& stikeData,
                                   bool checkFallingDown) {
    if (!mSoldier || mSoldier->IsDead) return;
    mCheckFallingDown = checkFallingDown;
    mFlyType = StrikeFlyType::Parabola;
    mFallDownSpeed = stikeData.FallOffSpeed;
    mStartTime = BattleClock::Ns();
    mStartPos = mSoldier->transform().position();

    const Vector3 centre(explosionCenterPos.x, mStartPos.y, explosionCenterPos.z);
    const float d = glm::distance(centre, mStartPos);
    // A blow of no size throws everyone as from its edge.
    const float nearness = explosionRadius > 0 ? 1.0f - d / explosionRadius : 0.0f;
    mFlyHeight = ClampHeight(stikeData.MaxJumpHeight * nearness, stikeData.MinJumpHeight, stikeData.MaxJumpHeight);

    mEndPos = tolvane::Utils::GetPosOutLine(centre, mStartPos, explosionRadius);
    mIsFallOffCliff = false;
    if (checkFallingDown) {
        mIsFallOffCliff = CheckFallOffDeathArea(mEndPos);
        if (mIsFallOffCliff) mEndPos.y -= mFallOffCliffBoomDistance;
    }
    mSetpTime = stikeData.MoveSpeed > 0 ? glm::distance(mEndPos, mStartPos) / stikeData.MoveSpeed : 0.0f;
    mMiddlePos = Vector3((mEndPos.x + mStartPos.x) / 2, mStartPos.y + mFlyHeight, (mEndPos.z + mStartPos.z) / 2);
    mBezier.emplace(mStartPos, mMiddlePos, mEndPos);
    mIsStrikJump = true;
}

void StrikeJumpManager::OnUpdate() {
    if (!mIsStrikJump) return;
    if (!mSoldier || mSoldier->IsDead || !mBezier) {
        mIsStrikJump = false;
        return;
    }
    engine::Transform& tr = mSoldier->transform();

    if (mFlyType == StrikeFlyType::Parabola) {
        const float elapsed = BattleClock::Since(mStartTime);
        const float t = mSetpTime > 0 ? std::min(1.0f, elapsed / mSetpTime) : 1.0f;
        const Vector3 p = mBezier->GetPointAtTime(t);
        if (glm::distance(tr.position(), mEndPos) >= mCheckDis) {
            tr.setPosition(p);
            return;
        }
        tr.setPosition(mEndPos);
        if (mIsFallOffCliff) {
            mIsStrikJump = false;
            mSoldier->SoldierDead();
            return;
        }
        // Down to the ground (or back onto the walkable field) below the landing point. Without
        // the falling check a landing already on the ground simply ends the flight.
        const Vector3 ground = CalculateFallOffGroundPos(mEndPos);
        if (mCheckFallingDown || glm::distance(ground, mEndPos) >= mCheckDis) {
            mEndPos = ground;
            mFlyType = StrikeFlyType::Line;
        } else {
            mIsStrikJump = false;
            mSoldier->StrikeJumpEnd();
        }
        return;
    }

    // The straight drop after landing.
    const Vector3 cur = tr.position();
    const Vector3 to = mEndPos - cur;
    const float len = glm::length(to);
    const float step = mFallDownSpeed * engine::Time::deltaTime();
    tr.setPosition(len <= step || len == 0 ? mEndPos : cur + to / len * step);
    if (glm::distance(tr.position(), mEndPos) < mCheckDis) {
        mIsStrikJump = false;
        if (mIsFallOffCliff) mSoldier->SoldierDead();
        else mSoldier->StrikeJumpEnd();
    }
}

bool StrikeJumpManager::CastDown(const Vector3& p, int layerMask) {
    const Vector3 origin(p.x, std::max(p.y, 1.0f), p.z);
    return engine::Physics::RaycastDown(origin, hit, kRayLength, layerMask);
}

bool StrikeJumpManager::CheckFallOffDeathArea(const Vector3& rayPos) {
    return CastDown(rayPos, engine::Layers::GetMask({GlobalConstant::LayerName_DeathArea}));
}

Vector3 StrikeJumpManager::CalculateFallOffGroundPos(const Vector3& endPos) {
    const bool overGround = CastDown(endPos, engine::Layers::GetMask({GlobalConstant::LayerName_Ground}));
    const Vector3 ground = overGround ? hit.point : endPos;
    if (!engine::NavMesh::IsBuilt()) return ground;
    // A unit must come down where it can walk and be reached: ground off the navigation mesh (or
    // no ground at all, past the edge of the field) gives way to the nearest point of the mesh.
    engine::NavMeshHit nav;
    if (overGround && engine::NavMesh::SamplePosition(ground, nav, kOnMeshDistance)) return ground;
    if (engine::NavMesh::SamplePosition(ground, nav, kRayLength)) return nav.position;
    return ground;
}

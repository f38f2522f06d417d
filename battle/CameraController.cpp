/*
 * Moves the camera's transform towards a destination pose that event handlers set and LateUpdate
 * eases to, one step per frame. Awake has to run first, since it records the starting pose and
 * subscribes the handlers. When a battle move arrives, panning is switched on and CAMERA_ARRIVED
 * is broadcast; from then on CalculatePosition places the camera directly, until BattleEnd stops
 * both moving and panning.
 */
#include "battle/CameraController.h"

#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

using engine::EventBus;
using engine::Quaternion;
using engine::Vector3;
using tolvane::MsgType;

namespace {

// Angle in degrees between two rotations; 180 when one of them is unset (zero).
float AngleBetween(const Quaternion& a, const Quaternion& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 180.0f;
    // q and -q are the same rotation, hence fabs; min keeps a rounding error from taking acos past
    // 1 into NaN. A normalised dot of 0.5 gives 2 * 60 = 120 degrees.
    const float d = std::min(1.0f, std::fabs(glm::dot(a, b)) / (la * lb));
    return glm::degrees(2.0f * std::acos(d));
}

}  // namespace

void CameraController::Awake() {
    mOriginPos = transform().position();
    mOriginRotation = transform().eulerAngles();
    mEvents.Listen(MsgType::CAMERA_START_MOVE, this, &CameraController::BattleStart);
    mEvents.Listen(MsgType::BATTLE_WIN, this, &CameraController::BattleEnd);
    mEvents.Listen(MsgType::BATTLE_LOSE, this, &CameraController::BattleEnd);
    mEvents.Listen(MsgType::REPEAT_CALCULATE_POS, this, &CameraController::CalculatePosition);
    mEvents.Listen(MsgType::CAMP_PANEL_MOVE_UP, this, &CameraController::CampMoveUp);
    mEvents.Listen(MsgType::CAMP_PANEL_MOVE_DOWN, this, &CameraController::CampMoveDown);
    mEvents.Listen(MsgType::ENEMY_WALKING_OUT_CASTLE, this, &CameraController::EnemyWalkingOut);
}

void CameraController::OnDestroy() { mEvents.Clear(); }

void CameraController::MoveTo(MoveType type, const Vector3& pos, const Vector3& euler) {
    mMovingType = type;
    mDestPos = pos;
    mDestRotation = euler;
}

void CameraController::BattleStart() {
    if (mMovingType == MoveType::Battle) return;
    MoveTo(MoveType::Battle, battlePos, battleRotation);
    mOffsetPos = battlePos;
    mBattleQ = engine::Quat::Euler(battleRotation);
}

void CameraController::BattleEnd(int32_t) {
    mMovingType = MoveType::None;
    mMovingOffset = false;
}

void CameraController::CampMoveUp() { MoveTo(MoveType::Camp, campPos, campRotation); }
void CameraController::CampMoveDown() { MoveTo(MoveType::Camp, mOriginPos, mOriginRotation); }
void CameraController::EnemyWalkingOut() { MoveTo(MoveType::LookEnemy, bornPos, bornRotation); }

void CameraController::CalculatePosition(Vector3 pos) {
    if (!mMovingOffset) return;
    // With the default bounds a request of x = -55, z = 30 becomes x = -40, z = 25; its height is
    // ignored in favour of the destination's.
    pos.x = std::clamp(pos.x, maxUp, maxDown);
    pos.z = std::clamp(pos.z, maxLeft, maxRight);
    mOffsetPos = Vector3(pos.x, mDestPos.y, pos.z);
    mDestPos.x = pos.x;
    mDestPos.z = pos.z;
    transform().setPosition(mOffsetPos);
}

void CameraController::LateUpdate() {
    if (mMovingType == MoveType::None) return;
    // The clamp stops a long frame from overshooting: speed 2 with a 0.6 s frame gives 1.2, cut to
    // 1, which lands on the destination.
    const float t = std::clamp(mMoveSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    engine::Transform& tr = transform();
    tr.setPosition(glm::mix(tr.position(), mDestPos, t));
    Quaternion from = tr.rotation();
    Quaternion to = engine::Quat::Euler(mDestRotation);
    if (glm::dot(from, to) < 0) to = -to;  // the short way round
    tr.setRotation(glm::normalize(from * (1.0f - t) + to * t));

    if (glm::distance(tr.position(), mDestPos) < kArriveDistance && AngleBetween(tr.rotation(), mBattleQ) < kArriveAngle) {
        const bool battle = mMovingType == MoveType::Battle;
        // Cleared before the broadcast, so that a listener which starts another move does not have
        // it wiped afterwards.
        mMovingType = MoveType::None;
        if (battle) {
            mMovingOffset = true;
            EventBus::Broadcast(MsgType::CAMERA_ARRIVED);
        }
    }
}

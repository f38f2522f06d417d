// The battle camera: eases between the start, camp, castle and battle views and keeps pans in bounds.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/Math.h"

#include <cstdint>

// Holds the poses of the camera's views, the bounds of a pan and the state of the move in
// progress. A handler copies one pose into the destination through MoveTo, and LateUpdate works
// from that copy, so editing a pose field does not bend a move already under way. The move type
// says whether LateUpdate has work to do, while a separate flag says whether pans are accepted.
class CameraController : public engine::Behaviour {
    ENGINE_COMPONENT(CameraController)
public:
    enum class MoveType { None = 0, Battle = 1, Camp = 2, LookEnemy = 3 };

    engine::Vector3 battlePos{0, 0, 0};
    /// Euler angles, degrees.
    engine::Vector3 battleRotation{0, 0, 0};
    engine::Vector3 campPos{0, 0, 0};
    engine::Vector3 campRotation{0, 0, 0};
    engine::Vector3 bornPos{0, 0, 0};
    engine::Vector3 bornRotation{0, 0, 0};
    /// Fraction of the remaining way covered per second.
    float mMoveSpeed = 2.0f;
    // Left and right bound Z, up and down bound X. Each pair has to stay in ascending order,
    // because std::clamp is undefined when its lower bound exceeds the upper.
    float maxLeft = -5.0f;
    float maxRight = 25.0f;
    float maxUp = -40.0f;
    float maxDown = 30.0f;

    static void Fields(engine::FieldList<CameraController>& f) {
        f.Add("battlePos", &CameraController::battlePos, "battle view position")
            .Add("battleRotation", &CameraController::battleRotation, "battle view Euler angles, degrees")
            .Add("campPos", &CameraController::campPos, "camp view position")
            .Add("campRotation", &CameraController::campRotation, "camp view Euler angles, degrees")
            .Add("bornPos", &CameraController::bornPos, "castle view position (enemies walking out)")
            .Add("bornRotation", &CameraController::bornRotation, "castle view Euler angles, degrees")
            .Add("mMoveSpeed", &CameraController::mMoveSpeed, "easing rate: fraction of the remaining way per second")
            .Add("maxLeft", &CameraController::maxLeft, "smallest Z of a pan")
            .Add("maxRight", &CameraController::maxRight, "largest Z of a pan")
            .Add("maxUp", &CameraController::maxUp, "smallest X of a pan")
            .Add("maxDown", &CameraController::maxDown, "largest X of a pan");
    }

    /// Event handlers.
    void BattleStart();
    void BattleEnd(int32_t gold);
    void CalculatePosition(engine::Vector3 pos);
    void CampMoveUp();
    void CampMoveDown();
    void EnemyWalkingOut();

    // None means that no easing is running, either because the last move arrived or because the
    // battle ended.
    MoveType movingType() const { return mMovingType; }
    bool panEnabled() const { return mMovingOffset; }
    const engine::Vector3& destination() const { return mDestPos; }
    const engine::Vector3& panPosition() const { return mOffsetPos; }

    /// Distance and angle below which a move counts as arrived.
    static constexpr float kArriveDistance = 0.5f;
    // Degrees; the distance and the angle must both be under their limits in the same frame.
    static constexpr float kArriveAngle = 0.5f;

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void MoveTo(MoveType type, const engine::Vector3& pos, const engine::Vector3& euler);

    MoveType mMovingType = MoveType::None;
    // Turned on by the arrival of a battle move and off by BattleEnd; CalculatePosition ignores
    // requests while it is false.
    bool mMovingOffset = false;
    // Equal to battlePos from BattleStart until the first accepted pan.
    engine::Vector3 mOffsetPos{0, 0, 0};
    engine::Vector3 mDestPos{0, 0, 0};
    engine::Vector3 mDestRotation{0, 0, 0};
    // Pose found in Awake, to which CampMoveDown sends the camera back.
    engine::Vector3 mOriginPos{0, 0, 0};
    engine::Vector3 mOriginRotation{0, 0, 0};
    // Unset until the battle move starts, so no other move can arrive before it.
    engine::Quaternion mBattleQ{0, 0, 0, 0};
    engine::EventSubscriptions mEvents;
};

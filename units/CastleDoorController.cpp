/*
 * Plays the gate's opening and closing states in answer to two game messages, subscribed to in
 * Awake and dropped in OnDestroy. The animator is looked up anew for each message.
 */
#include "units/CastleDoorController.h"

#include "data/GlobalConstant.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "platform/anim/Animator.h"

void CastleDoorController::Awake() {
    mEvents.Listen(tolvane::MsgType::ENEMY_WALKING_OUT_CASTLE, this, &CastleDoorController::OpenDoor);
    mEvents.Listen(tolvane::MsgType::CAMERA_START_MOVE, this, &CastleDoorController::CloseDoor);
}

engine::Animator* CastleDoorController::Door() const {
    engine::GameObject* node = anim ? anim.Get() : gameObject();
    return node ? node->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

void CastleDoorController::OpenDoor() {
    engine::Animator* a = Door();
    // Leaves before the sound, so a gate without an animator does not creak either.
    if (!a) return;
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::openCastleDoor);
    a->Play("OpenDoor");
}

void CastleDoorController::CloseDoor() {
    if (engine::Animator* a = Door()) a->Play("CloseDoor");
}

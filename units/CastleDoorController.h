// The castle gate: opens with a creak when the enemy army walks out, closes when the camera starts
// towards the fight.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"

namespace engine {
class Animator;
}

/// Lives on the gate, beside (or above) its state-machine animator with "OpenDoor" and "CloseDoor".
class CastleDoorController : public engine::Behaviour {
    ENGINE_COMPONENT(CastleDoorController)
public:
    /// The node whose animator moves the door; the gate itself when unset.
    engine::Ref<engine::GameObject> anim;

    static void Fields(engine::FieldList<CastleDoorController>& f) {
        f.Add("anim", &CastleDoorController::anim, "node of the door's state-machine animator (default: this one)");
    }

    void OpenDoor();
    void CloseDoor();

protected:
    void Awake() override;
    void OnDestroy() override { mEvents.Clear(); }

private:
    engine::Animator* Door() const;
    engine::EventSubscriptions mEvents;
};

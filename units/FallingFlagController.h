// The two flags that drop onto the field when a battle scene starts: a red one on the enemy's side
// and a blue one on the player's, each landing with a puff of smoke.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Resources.h"

#include <memory>
#include <string>

class FallingFlagController : public engine::Behaviour {
    ENGINE_COMPONENT(FallingFlagController)
public:
    static inline const std::string redFlagPath = "Prefabs/Model/flagRed";
    static inline const std::string blueFlagPath = "Prefabs/Model/flagBlue";

    // Set in the scene.
    engine::Ref<engine::GameObject> redFlagTrans, blueFlagTrans;
    /// Falling speed, world units per second.
    float moveSpeed = 8;

    static void Fields(engine::FieldList<FallingFlagController>& f) {
        f.Add("redFlagTrans", &FallingFlagController::redFlagTrans, "parent of the red flag, where it starts falling")
            .Add("blueFlagTrans", &FallingFlagController::blueFlagTrans, "parent of the blue flag, where it starts falling")
            .Add("moveSpeed", &FallingFlagController::moveSpeed, "falling speed, world units per second");
    }

    /// Listener of FALL_FLAG_BEGIN: the flags fall once their templates have loaded.
    void BeginFall() { IsUpdate = true; }
    void CreateFlag();
    void PlayFlagEffect(const engine::Vector3& pos);

    bool IsFalling = false, IsRedFlagFinish = false, IsBlueFlagFinish = false, IsUpdate = false;
    engine::GameObject* redFlag() const { return mRedFlag.Get(); }
    engine::GameObject* blueFlag() const { return mBlueFlag.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { mEvents.Clear(); }

private:
    bool Fall(engine::GameObject* flag, engine::Vector3& dest);

    std::shared_ptr<engine::ResourceRequest> mEffectLoad, mRedLoad, mBlueLoad;
    engine::Ref<engine::GameObject> mRedFlag, mBlueFlag;
    engine::Vector3 mRedDestPos{0}, mBlueDestPos{0};
    engine::EventSubscriptions mEvents;
};

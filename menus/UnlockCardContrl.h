// The card of a unit the stage unlocks: shown once per stage, it spins and flies to the buy button.
#pragma once

#include "platform/Component.h"
#include "platform/EventSubscriptions.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

class UnlockCardContrl : public engine::Behaviour {
    ENGINE_COMPONENT(UnlockCardContrl)
public:
    engine::Ref<engine::Button> btnGet;
    engine::Ref<engine::GameObject> bgGo;
    engine::Ref<engine::Image> cardIcon;
    engine::Ref<engine::Text> unitName;
    /// The card that flies: the icon's frame (the icon itself when unset).
    engine::Ref<engine::GameObject> card;
    /// Seconds of the flight to the buy button.
    float flyTime = 0.8f;

    static void Fields(engine::FieldList<UnlockCardContrl>& f) {
        f.Add("btnGet", &UnlockCardContrl::btnGet, "collects the card")
            .Add("bgGo", &UnlockCardContrl::bgGo, "the panel's background")
            .Add("cardIcon", &UnlockCardContrl::cardIcon, "the unit's portrait on the card")
            .Add("unitName", &UnlockCardContrl::unitName, "the unit's name")
            .Add("card", &UnlockCardContrl::card, "the card that flies (holds the picture)")
            .Add("flyTime", &UnlockCardContrl::flyTime, "seconds of the flight");
    }

    UnlockCardContrl() = default;

    /// `endPos`: where the card flies to (the buy button's world position, screen pixels).
    void OnShow(engine::Vector3 endPos);
    void OnClickGet();
    void FlyToPool();
    bool flying() const { return mFlyTime >= 0; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    engine::GameObject* FlyingCard() const;

private:
    engine::EventSubscriptions mEvents;
    engine::Vector3 endPos{0, 0, 0};
    engine::Vector3 mFlyFrom{0, 0, 0};
    float mFlyTime = -1;
    int32_t mStage = 0;
};

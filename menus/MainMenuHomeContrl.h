// The home panel of the menu: the five-stage map, the fight and settings buttons, the warehouse's
// gold counter placed over the warehouse with its wiggling coin, and the gold of won gold stages.
#pragma once

#include "menus/FlyIconAnim.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <functional>

class MainMenuHomeContrl final : public engine::Behaviour {
    ENGINE_COMPONENT(MainMenuHomeContrl)
public:
    static constexpr const char* kLevelItem = "Prefabs/UI/LevelItem";

    engine::Ref<engine::Button> btnFight, btnSetting, mBtn;
    engine::Ref<engine::GameObject> lvInfoParent;
    engine::Ref<engine::RectTransform> mSliderTrans;
    engine::Ref<engine::GameObject> boxEndPos;
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::GameObject> goldIcon;
    engine::Ref<FlyIconAnim> flyIcon;

    static void Fields(engine::FieldList<MainMenuHomeContrl>& f) {
        f.Add("btnFight", &MainMenuHomeContrl::btnFight, "starts the next battle")
            .Add("btnSetting", &MainMenuHomeContrl::btnSetting, "opens the settings panel")
            .Add("mBtn", &MainMenuHomeContrl::mBtn, "the warehouse button")
            .Add("lvInfoParent", &MainMenuHomeContrl::lvInfoParent, "container of the five stage items")
            .Add("mSliderTrans", &MainMenuHomeContrl::mSliderTrans, "the gold counter placed over the warehouse")
            .Add("boxEndPos", &MainMenuHomeContrl::boxEndPos, "where won boxes fly to")
            .Add("goldText", &MainMenuHomeContrl::goldText, "label with the saved gold")
            .Add("goldIcon", &MainMenuHomeContrl::goldIcon, "the coin that wiggles every few seconds")
            .Add("flyIcon", &MainMenuHomeContrl::flyIcon, "the coins of a won gold stage flying to the counter");
    }

    void SetGolds();
    void OnInit();
    void OnClickFight();
    void OnClickSetting();
    void OnClickBtn();
    void SetGoldSliderPos();
    /// A wiggle of `target` every 6 s, for ever.
    void PlayIdleAni(engine::Transform* target);
    /// Pays the gold of a won gold stage (saved before anything flies), lets the coins fly from
    /// `position` (world) to the counter, then refreshes the gold labels and runs `callBack`.
    void FlyGolds(int64_t golds, engine::Vector3 position, std::function<void()> callBack);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::EventSubscriptions mEvents;
    engine::SequencePtr mIdle;
};

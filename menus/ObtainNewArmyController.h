// The card of a bought unit: its portrait, name and stars, and the button that takes it.
#pragma once

#include "platform/Component.h"
#include "platform/EventSubscriptions.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/anim/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <functional>

/// Hidden until SHOW_ARMY_INFO. Taking the card puts the unit on formation cell mCellIndex
/// (BUY_SOLDIER) or, for −1, into the camp (CAMP_CREATE_SOLDIER); on the battle screen the screen
/// does it, re-checking the cell and charging the price once the unit stands.
class ObtainNewArmyController : public engine::Behaviour {
    ENGINE_COMPONENT(ObtainNewArmyController)
public:
    engine::Ref<engine::Button> getBtn;
    engine::Ref<engine::Image> armyIcon;
    engine::Ref<engine::Text> armyName;
    engine::Ref<engine::GameObject> starPoint;
    /// The card's body, popped in when it shows.
    engine::Ref<engine::GameObject> card;
    /// Where the card's effect plays: a holder behind the card (the panel itself when unset).
    engine::Ref<engine::GameObject> fxPoint;

    static void Fields(engine::FieldList<ObtainNewArmyController>& f) {
        f.Add("getBtn", &ObtainNewArmyController::getBtn, "takes the unit")
            .Add("armyIcon", &ObtainNewArmyController::armyIcon, "the unit's portrait")
            .Add("armyName", &ObtainNewArmyController::armyName, "the unit's name")
            .Add("starPoint", &ObtainNewArmyController::starPoint, "holder whose children are the stars")
            .Add("card", &ObtainNewArmyController::card, "the card's body")
            .Add("fxPoint", &ObtainNewArmyController::fxPoint, "holder of the card's effect, behind the card");
    }

    ObtainNewArmyController() = default;

    void ShowArmyInfo(int64_t soldierID, int32_t cellIndex);
    void OnClickGetBtn();
    void ShowEffect();
    /// The first `starLv` children of starPoint shown, the rest hidden.
    void SetStarLevel(int starLv);
    /// Takes the card away (taken or not).
    void Close();
    int64_t soldierID() const { return mSoldierID; }
    int32_t cellIndex() const { return mCellIndex; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::EventSubscriptions mEvents;
    int64_t mSoldierID = 0;
    int mBackKey = 0;  // the back key's handler while the card shows
    int32_t mCellIndex = -1;
    /// The panel's animation (its "GetCardPanelAni" pop-in), found at creation.
    engine::Ref<engine::Animation> mAnim;
    /// Real seconds until the effect shows; below 0 when none is due.
    float mEffectIn = -1;
    engine::Ref<engine::GameObject> mEffect;
};

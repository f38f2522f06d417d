// The battle screen: gold, price, the buy, camp and battle buttons, the counts, the banner and the hints.
#pragma once

#include "battle/BattleGuide.h"
#include "platform/Component.h"
#include "platform/anim/Animation.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The overlay of a battle scene. Buying draws a unit and shows its card; the price is charged once,
/// when the player takes the card and the unit stands on its cell or in the camp.
class MainBattleController : public engine::Behaviour {
    ENGINE_COMPONENT(MainBattleController)
public:
    engine::Ref<engine::Text> stageNum;
    engine::Ref<engine::RectTransform> bottom;
    engine::Ref<engine::Button> campBtn;
    engine::Ref<engine::Button> battleBtn;
    engine::Ref<engine::Button> buyBtn;
    engine::Ref<engine::Button> pauseBtn;
    /// Battle speed 1x / 2x (kept in the preference store); its label shows the speed.
    engine::Ref<engine::Button> speedBtn;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Button> backBtn;
    engine::Ref<engine::Text> campInfo;
    engine::Ref<engine::GameObject> red;
    engine::Ref<engine::Text> buyCost;
    engine::Ref<engine::GameObject> noGold;
    engine::Ref<engine::Text> tempGoldText;
    engine::Ref<engine::Text> curLevelText;
    engine::Ref<engine::Text> knightNum;
    engine::Ref<engine::Text> enemyNum;
    engine::Ref<engine::GameObject> battleState;
    /// The banner's entrance clip ("BattleStateAni").
    engine::Ref<engine::Animation> battleStateAnim;
    engine::Ref<engine::GameObject> battleCoin;
    engine::Ref<engine::Text> curGoldText;
    /// Sign over the recycle area while a unit is held (optional).
    engine::Ref<engine::RectTransform> recycleHint;

    static void Fields(engine::FieldList<MainBattleController>& f) {
        f.Add("stageNum", &MainBattleController::stageNum, "level title")
            .Add("bottom", &MainBattleController::bottom, "the bottom bar holding the buttons")
            .Add("campBtn", &MainBattleController::campBtn, "opens the camp")
            .Add("battleBtn", &MainBattleController::battleBtn, "starts the battle")
            .Add("buyBtn", &MainBattleController::buyBtn, "buys a unit")
            .Add("pauseBtn", &MainBattleController::pauseBtn, "pauses the fight")
            .Add("speedBtn", &MainBattleController::speedBtn, "switches the battle between normal and double speed")
            .Add("speedText", &MainBattleController::speedText, "label of the speed button (x1, x2)")
            .Add("backBtn", &MainBattleController::backBtn, "back to the town")
            .Add("campInfo", &MainBattleController::campInfo, "units in the camp / its capacity")
            .Add("red", &MainBattleController::red, "marker on the buy button: the player can pay")
            .Add("buyCost", &MainBattleController::buyCost, "the price")
            .Add("noGold", &MainBattleController::noGold, "strikes the price's coin through while the gold does not reach it")
            .Add("tempGoldText", &MainBattleController::tempGoldText, "this battle's kill gold")
            .Add("curLevelText", &MainBattleController::curLevelText, "level title during the fight")
            .Add("knightNum", &MainBattleController::knightNum, "the player's army count")
            .Add("enemyNum", &MainBattleController::enemyNum, "the enemy's army count")
            .Add("battleState", &MainBattleController::battleState, "banner shown during the fight")
            .Add("battleStateAnim", &MainBattleController::battleStateAnim, "the banner's animation, played when it shows")
            .Add("battleCoin", &MainBattleController::battleCoin, "the banner's gold icon")
            .Add("curGoldText", &MainBattleController::curGoldText, "the player's gold")
            .Add("recycleHint", &MainBattleController::recycleHint, "sign over the recycle area while a unit is held");
    }

    MainBattleController() = default;

    /// Price of one purchase at a level: the stage's TakeOutCardCost up to the last designed stage,
    /// the first random stage's beyond; 0 without a record.
    static int32_t TakeOutCost(int32_t level);
    /// The unit drawn for a purchase at a level (stage min(level, 80)'s drop lists, r drawn in
    /// 0..sum−1); 0 when the lists differ in length or the rates sum to 0 or less.
    static int64_t TakeOutSoldierID(int32_t level);

    void OnClickBuyBtn();
    /// The card was taken: the unit goes to `cell` (or, when that was taken meanwhile, to another free
    /// cell or the camp); the price is charged when it stands there. False when nothing changed.
    bool CompletePurchase(int64_t soldierID, int32_t cell);
    void BeginBattle();
    void OnClickCampBtn();
    void OnClickPauseBtn();
    void OnClickSettingBtn();
    void OnClickBack();

    // Event handlers.
    void HideBtn(engine::Vector3 recyclePos);
    void ShowBtn();
    void RefreshGold();
    void ShowBattleBtn();
    void SetBattleInfo(int32_t enemies, int32_t knights);
    void ShowKillEnemyGold(engine::Vector3 worldPos, int32_t gold);
    void ShowGuideMerge(engine::Vector3 from, engine::Vector3 to);
    void RefreshTempGold(int64_t gold);
    void CampMoveDown();
    void RefreshCampSoldierCount();
    void ShowVSInfo(bool show);

    int32_t takeOutCost() const { return mTakeOutCost; }
    bool openCamp() const { return mOpenCamp; }

    /// Sets the battle's speed (1 or 2 fixed steps per step of real time) and remembers it.
    void SetBattleSpeed(int speed);

    /// The first-session hints of this screen.
    const BattleGuide& guide() const { return mHints; }
    /// What each hint would point at now, and whether anything covers it; the hints whose bits are
    /// set in `followed` are left absent (nothing is measured for them).
    BattleGuide::Targets GuideTargets(int32_t followed = 0) const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Notes a merge on the grid (a cell now holds the next level of what it held) for the hints.
    void WatchMerges();
    engine::Canvas* MainCanvas() const;
    /// Free unlocked formation cells by the save.
    static std::vector<int> FreeCells();
    void Fail(const std::string& tip, const std::string& key);

    engine::EventSubscriptions mEvents;
    BattleGuide mHints;
    /// The pair the battle asked to be shown merging (world positions), until it merged or parted.
    bool mMergeAsked = false;
    engine::Vector3 mMergeFrom{0, 0, 0}, mMergeTo{0, 0, 0};
    /// The grid as last seen, to notice merges.
    std::array<int64_t, 25> mGridSeen{};
    /// A unit is held over the field, or the fight is on: no hints.
    bool mHolding = false;
    bool mFighting = false;
    int32_t mTakeOutCost = 0;
    engine::Ref<engine::GameObject> mShowGoldTpl;
    bool mOpenCamp = false;
    bool mFightBegun = false;  // the army marched out: no purchase reaches the field any more
    engine::TweenPtr mBarMove;
};

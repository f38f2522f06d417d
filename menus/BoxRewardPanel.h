// The opening panel of a reward box: the cool-down with its advertisement button, or the box that
// opens into three drawn unit cards, one of which the player takes to a free cell or the camp.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Text.h"
#include "foundation/GameCoroutine.h"
#include "services/RewardedAdToken.h"

#include <cstdint>
#include <vector>

class BoxRewardCard;
class GlobalConfig;
class MainMenuBoxContrl;
class PlayerConfig;

class BoxRewardPanel final : public engine::Behaviour {
    ENGINE_COMPONENT(BoxRewardPanel)
public:
    static constexpr const char* kCard = "Prefabs/UI/BoxRewardCard";
    static constexpr const char* kFlopEffect = "Prefabs/Effects/FX_ui_Flop";
    static constexpr int rewardCardCount = 3;

    engine::Ref<engine::GameObject> boxClose, boxOpen, goClosePanel, ribbon, goUIOpen, goContent, noAdAni;
    engine::Ref<engine::Button> btnOpenBox, btnOpenBoxGray, btnAd, btnReceive, btnClose;
    engine::Ref<engine::Text> countDownTime;
    engine::Ref<engine::GameObject> parentTrans, effectParent;
    /// Where the three cards land when the box opens.
    std::vector<engine::Ref<engine::GameObject>> endPosTrans;
    float flyTime = 0.5f;
    std::vector<int64_t> config;
    std::vector<BoxRewardCard*> rewardCards;
    BoxRewardCard* boxRewardCard = nullptr;
    std::vector<int> cellIndexList;
    MainMenuBoxContrl* mainMenu = nullptr;
    tolvane::CallHandle AdCor;

    static void Fields(engine::FieldList<BoxRewardPanel>& f) {
        f.Add("boxClose", &BoxRewardPanel::boxClose, "the closed box")
            .Add("boxOpen", &BoxRewardPanel::boxOpen, "the open box")
            .Add("goClosePanel", &BoxRewardPanel::goClosePanel, "the waiting screen")
            .Add("ribbon", &BoxRewardPanel::ribbon, "ribbon over the drawn cards")
            .Add("goUIOpen", &BoxRewardPanel::goUIOpen, "the opened-box screen")
            .Add("goContent", &BoxRewardPanel::goContent, "holder of the flying card")
            .Add("noAdAni", &BoxRewardPanel::noAdAni, "\"no advertisement\" hint")
            .Add("btnOpenBox", &BoxRewardPanel::btnOpenBox, "opens the box")
            .Add("btnOpenBoxGray", &BoxRewardPanel::btnOpenBoxGray, "shown when no cell nor camp place is free")
            .Add("btnAd", &BoxRewardPanel::btnAd, "watch an advertisement for three hours off")
            .Add("btnReceive", &BoxRewardPanel::btnReceive, "takes the chosen card")
            .Add("btnClose", &BoxRewardPanel::btnClose, "closes the panel")
            .Add("countDownTime", &BoxRewardPanel::countDownTime, "the cool-down left")
            .Add("parentTrans", &BoxRewardPanel::parentTrans, "row of the three cards")
            .Add("effectParent", &BoxRewardPanel::effectParent, "holder of the selection effects")
            .Add("endPosTrans", &BoxRewardPanel::endPosTrans, "the three places the cards fly to")
            .Add("flyTime", &BoxRewardPanel::flyTime, "seconds of one card's flight");
    }

    /// A draw from `cardPool` by percentage weights (1..100); 0 when the weights never reach it.
    static int64_t RandomArmyCard(const std::vector<int32_t>& weights, const std::vector<int32_t>& cardPool);
    /// Three draws from the row of the player's next box; empty when the row is unusable.
    static std::vector<int64_t> GetData(const PlayerConfig& player);
    /// Free unlocked formation cells.
    static std::vector<int> VacantCells(const PlayerConfig& player);
    /// Puts the unit into one of `cells` (or the camp when none), owns the card, spends one box and
    /// restarts the cool-down at `now`: all in one save of the player. False (nothing changed) when
    /// no box is owned or the unit is unknown.
    static bool TakeCard(PlayerConfig& player, GlobalConfig& global, int64_t armyId, const std::vector<int>& cells, int64_t now);
    /// Takes three hours off the cool-down and saves.
    static void ShortenCoolDown(PlayerConfig& player);

    void OnInit();
    bool CheckVacantGrid();
    void RandomSoldierCards();
    void OnClickBtnGet();
    void RefreshCardState(BoxRewardCard* card);
    void OnGetReward();
    /// The taken card flies off and the panel goes.
    void OnReceiveCompelte();
    void OnBoxCanOpen();
    void OnClickAdBtn();
    void LoadingTimeout();
    void WatchCallBack(bool success, const std::string& lbl, int amount);
    void OnClose();
    bool taken() const { return mTaken; }
    /// The box has opened and the three cards have landed: one can be chosen.
    bool cardsShown() const { return mCardsShown; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::EventSubscriptions mEvents;
    int mBackKey = 0;
    tolvane::RewardedAdToken mAdToken;
    bool mOpened = false;
    bool mCardsShown = false;
    engine::SequencePtr mSeq;  // the opening or the taken card's flight
    bool mTaken = false;  // the latch: one card per box, whatever the taps during the flight
};

// The end-of-battle panel: the battle's gold, doubled for a watched advertisement, flown to the
// gold counter and paid, then the way back to the town.
#pragma once

#include "foundation/GameCoroutine.h"
#include "menus/FlyIconAnim.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "services/RewardedAdToken.h"

#include <cstdint>
#include <functional>
#include <string>

/// The payout is latched: whichever of the next button and a watched advertisement comes first pays,
/// once; the other, the time-out and any late advertisement callback then change nothing. The
/// time-out and the advertisement callback die with the panel.
class GameEndController final : public engine::Behaviour {
    ENGINE_COMPONENT(GameEndController)
public:
    engine::Ref<engine::GameObject> panel, winPanel, losePanel, unlockSoldier, noAdAni;
    engine::Ref<engine::Button> nextBtn, doubleBtn;
    engine::Ref<engine::Text> awardGold, curGold;
    engine::Ref<FlyIconAnim> flyIcon;
    engine::Ref<engine::Image> soldierIcon, soldierKind;

    static void Fields(engine::FieldList<GameEndController>& f) {
        f.Add("panel", &GameEndController::panel, "the whole panel, hidden until the battle ends")
            .Add("winPanel", &GameEndController::winPanel, "the win part")
            .Add("losePanel", &GameEndController::losePanel, "the loss part")
            .Add("unlockSoldier", &GameEndController::unlockSoldier, "the portrait of a unit the stage unlocks")
            .Add("noAdAni", &GameEndController::noAdAni, "shown a moment when no advertisement could be shown")
            .Add("nextBtn", &GameEndController::nextBtn, "takes the single gold")
            .Add("doubleBtn", &GameEndController::doubleBtn, "doubles the gold for a watched advertisement")
            .Add("awardGold", &GameEndController::awardGold, "the battle's gold")
            .Add("curGold", &GameEndController::curGold, "the player's gold")
            .Add("flyIcon", &GameEndController::flyIcon, "the coin flight")
            .Add("soldierIcon", &GameEndController::soldierIcon, "portrait of the unlocked unit")
            .Add("soldierKind", &GameEndController::soldierKind, "kind badge of the unlocked unit");
    }

    GameEndController() = default;

    static constexpr float mDuring = 1.0f;
    static constexpr float kAdTimeout = 5.0f;

    void WinGame(int32_t killMoney);
    void LoseGame(int32_t killMoney);
    void NextLevel();
    void DoubleGold();
    void LoadingTimeout();
    void WatchCallBack(bool success, const std::string& lbl, int amount);
    void SettleGold(int64_t gold);

    bool shown() const { return mShown; }
    bool payoutStarted() const { return mPayout; }
    int32_t killMoney() const { return mKillMoney; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show(int32_t killMoney, bool win);
    void ShowUnlockedUnit();
    void SetButtons(bool on);
    void RequestFlight(std::function<void()> onArrive);
    void RefreshCurGold();
    void ShowNoAd();
    engine::Routine PlayInterstitialAd(std::function<void()> onClose);
    void EndBattle();

    engine::EventSubscriptions mEvents;
    tolvane::RewardedAdToken mAdToken;
    tolvane::CallHandle AdCor;
    std::function<void()> mOnArrive;
    float mCurDeltaTime = 0;
    bool IsPlayFlyIcon = false;
    int32_t mKillMoney = 0;
    bool mShown = false;
    bool mPayout = false;  // the latch: the gold is on its way (or paid)
    bool mEnded = false;
    float mNoAdAt = 0;
    int mBackKey = 0;  // while shown, the back key does what the next button does
};

/*
 * Runs one opening of a reward box, from drawing the unit cards to placing the chosen one in a
 * free cell or the camp. OnInit picks the buttons to show and, if there is room, creates the cards
 * unseen; OnClickBtnGet then only animates them. A tapped card comes back through the event bus to
 * RefreshCardState, and OnGetReward stores it with TakeCard before the closing flight destroys the
 * panel. The flags mOpened, mCardsShown and mTaken are set in that order, and each step checks
 * them to refuse early or repeated taps. During the cool-down an advertisement can be watched
 * instead, which shortens the wait and closes the panel.
 */
#include "menus/BoxRewardPanel.h"

#include "platform/input/BackKey.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "menus/MenuMsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "menus/BoxRewardCard.h"
#include "menus/MainMenuBoxContrl.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "foundation/WeightedPick.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/AdManager.h"

#include <algorithm>

using tolvane::MsgType;
using tolvane::SoundManager;
using tolvane::Utils;

namespace {
void Click() { SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click); }
// Both overloads accept null, so callers can pass the Get() of a reference that is not set.
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
void Show(engine::Button* b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}
}  // namespace

int64_t BoxRewardPanel::RandomArmyCard(const std::vector<int32_t>& weights, const std::vector<int32_t>& cardPool) {
    // Percentages: a card for every draw the weights reach, from 100 draws.
    return WeightedPick::Draw(cardPool, weights, 100);
}

// The row is chosen by how many boxes were opened before. Pool and weights are read as parallel
// lists, so a missing row or unequal lengths give an empty result, which RandomSoldierCards treats
// as nothing to open. Each draw uses the full pool, so the same unit can come up more than once.
std::vector<int64_t> BoxRewardPanel::GetData(const PlayerConfig& player) {
    const RewardBoxDefine* row = DataManager::Instance().csvData.GetRewardBoxByID(player.boxOpenCount);
    if (!row || row->KnightArmyPool.size() != row->weight.size()) return {};
    std::vector<int64_t> out;
    for (int i = 0; i < rewardCardCount; ++i) out.push_back(RandomArmyCard(row->weight, row->KnightArmyPool));
    return out;
}

std::vector<int> BoxRewardPanel::VacantCells(const PlayerConfig& player) {
    std::vector<int> out;
    for (size_t i = 0; i < player.armyCells.size(); ++i)
        if (player.armyCells[i].armyID < 1 && !player.armyCells[i].isLock) out.push_back(static_cast<int>(i));
    return out;
}

// Every check comes before the first change, so a false return leaves the player's box, cells and
// camp as they were. A free cell is preferred, picked at random among those left; the camp is used
// only when there is none.
bool BoxRewardPanel::TakeCard(PlayerConfig& player, GlobalConfig& global, int64_t armyId, const std::vector<int>& cells, int64_t now) {
    if (player.boxCount <= 0) return false;
    const KnightArmyDefine* unit = DataManager::Instance().csvData.GetKnightArmyByID(armyId);
    if (!unit) return false;
    // Only cells still free and unlocked take the unit; otherwise it goes to the camp.
    std::vector<int> free;
    for (int c : cells)
        if (c >= 0 && c < static_cast<int>(player.armyCells.size()) && player.armyCells[c].armyID < 1 && !player.armyCells[c].isLock)
            free.push_back(c);
    if (!free.empty()) {
        player.AddArmy(free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))], armyId, unit->ArmyNum);
    } else if (!player.IsCampFull()) {
        player.AddCampSoldier(armyId, unit->SoldierKind, unit->QualityLv);
    } else {
        return false;
    }
    global.AddUnlockCard(armyId);
    // The box spent and the next cool-down's start go to disk together with the unit.
    player.openBoxTime = now;
    player.boxCount = std::max(player.boxCount - 1, 0);
    player.AddBoxOpenCount();
    SaveManager::Instance().SavePlayerCfg();
    return true;
}

// Moves the start of the cool-down back, so more time seems to have passed. If kAdSeconds were
// 300, a start of 1000 would become 700, and at time 1100 the wait would count 400 seconds instead
// of 100.
void BoxRewardPanel::ShortenCoolDown(PlayerConfig& player) {
    player.openBoxTime -= MainMenuBoxContrl::kAdSeconds;
    SaveManager::Instance().SavePlayerCfg();
}

void BoxRewardPanel::Awake() {
    mEvents.Listen(tolvane::MenuMsgType::REFRESH_REWARD_CARD, this, &BoxRewardPanel::RefreshCardState);
}

void BoxRewardPanel::Start() {
    OnInit();
    // The back key closes the panel, as its close button does (not while a card is being taken).
    mBackKey = engine::BackKey::Add([this] {
        OnClose();
        return true;
    });
}

void BoxRewardPanel::OnInit() {
    if (auto* b = btnReceive.Get()) {
        Show(b, false);
        // This child stays hidden until a card is picked; RefreshCardState shows it and enables
        // the button together.
        if (b->transform().childCount() > 0) b->transform().GetChild(0)->gameObject()->SetActive(false);
        b->interactable = false;
        b->onClick.AddListener([this] { OnGetReward(); });
    }
    if (auto* b = btnOpenBox.Get()) b->onClick.AddListener([this] { OnClickBtnGet(); });
    if (auto* b = btnAd.Get()) b->onClick.AddListener([this] { OnClickAdBtn(); });
    if (auto* b = btnClose.Get()) b->onClick.AddListener([this] { OnClose(); });
    Show(btnOpenBoxGray.Get(), false);
    // While the cool-down runs the open button is covered by the countdown and the advertisement.
    const bool cooling = mainMenu ? mainMenu->isCountDown
                                  : MainMenuBoxContrl::GetDeltaTime(SaveManager::Instance().playerConfig, Utils::timestamp()) > 0;
    // The menu's own flag decides when there is a menu, so that both agree; otherwise the time
    // left is worked out from the save.
    Show(btnOpenBox.Get(), !cooling);
    Show(btnAd.Get(), cooling);
    Show(countDownTime.Get() ? countDownTime.Get()->gameObject() : nullptr, cooling);
    if (cooling && countDownTime)
        countDownTime.Get()->text = MainMenuBoxContrl::FormatTime(
            static_cast<float>(MainMenuBoxContrl::GetDeltaTime(SaveManager::Instance().playerConfig, Utils::timestamp())));
    Show(goUIOpen.Get(), false);
    Show(ribbon.Get(), false);
    Show(boxOpen.Get(), false);
    // Has to follow the button setup above, because both calls may swap the open button for the
    // grey one. The cards are made now but stay at zero scale until the box is opened.
    if (CheckVacantGrid()) RandomSoldierCards();
}

// The back key, the sequence and the delayed call hold lambdas that capture this panel, so they
// are withdrawn before it goes.
void BoxRewardPanel::OnDestroy() {
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    if (mSeq) mSeq->Kill();
    mSeq.reset();
    mEvents.Clear();
    tolvane::GameCoroutine::CancelCall(AdCor);
    // Only a pointer to this very panel is cleared; one to another panel is left alone.
    if (mainMenu && mainMenu->rewardPanel == this) mainMenu->rewardPanel = nullptr;
    rewardCards.clear();
    cellIndexList.clear();
    config.clear();
}

// Also fills cellIndexList, which OnGetReward later hands to TakeCard. The list may be empty and
// the result still true, when only the camp has room. The active grey button is also what tells
// OnBoxCanOpen that opening is blocked.
bool BoxRewardPanel::CheckVacantGrid() {
    const PlayerConfig& player = SaveManager::Instance().playerConfig;
    cellIndexList = VacantCells(player);
    if (!cellIndexList.empty() || !player.IsCampFull()) return true;
    Show(btnOpenBox.Get(), false);
    Show(btnOpenBoxGray.Get(), true);
    return false;
}

void BoxRewardPanel::RandomSoldierCards() {
    config = GetData(SaveManager::Instance().playerConfig);
    if (config.size() != rewardCardCount) {
        config.clear();
        Show(btnOpenBox.Get(), false);
        Show(btnOpenBoxGray.Get(), true);
        return;
    }
    const engine::GameObject* effect = engine::Resources::LoadTemplate(kFlopEffect);
    engine::Transform* parent = parentTrans ? &parentTrans.Get()->transform() : &transform();
    engine::Transform* holder = effectParent ? &effectParent.Get()->transform() : nullptr;
    for (int64_t id : config) {
        engine::GameObject* go = Utils::CreateGameObjectWithName(kCard, parent);
        auto* card = go ? go->GetComponent<BoxRewardCard>() : nullptr;
        // A card that could not be made leaves rewardCards short, and OnClickBtnGet then refuses
        // to open the box.
        if (!card) {
            engine::Log::Error("menu: the box card {} is missing", kCard);
            continue;
        }
        rewardCards.push_back(card);
        card->OnInit(id, effect, holder);
    }
}

void BoxRewardPanel::OnClickBtnGet() {
    // mOpened stops a second tap from building another sequence over the running one.
    if (mOpened || rewardCards.size() != rewardCardCount) return;
    if (mainMenu && mainMenu->isCountDown) return;
    mOpened = true;
    Click();
    Show(goClosePanel.Get(), false);
    Show(goUIOpen.Get(), true);
    Show(ribbon.Get(), true);
    Show(btnReceive.Get(), false);
    if (auto* b = btnClose.Get()) b->interactable = false;  // until the cards have landed
    using namespace engine;
    ui::UpdateLayout();  // the card places were hidden until now
    mSeq = Sequence::Create();
    // The closed box goes where the open one stands (its sibling), then opens.
    auto* closedRect = boxClose ? boxClose.Get()->GetComponent<RectTransform>() : nullptr;
    auto* openRect = boxOpen ? boxOpen.Get()->GetComponent<RectTransform>() : nullptr;
    // Without both rectangles an equal pause takes the place of the move, so the later steps keep
    // their timing.
    if (closedRect && openRect) mSeq->Append(tw::AnchorPos(closedRect, openRect->anchoredPosition(), 0.5f)->SetEase(Ease::Linear));
    else mSeq->AppendInterval(0.5f);
    mSeq->AppendCallback([this] {
        Show(boxClose.Get(), false);
        Show(boxOpen.Get(), true);
    });
    // Append starts a card's flight after the previous one, while Join runs its two full turns and
    // its growth alongside the move. With a flyTime of 0.4 the first card leaves at 0.5 seconds
    // and the second at 0.9.
    for (size_t i = 0; i < rewardCards.size(); ++i) {
        Transform* card = &rewardCards[i]->transform();
        GameObject* end = i < endPosTrans.size() ? endPosTrans[i].Get() : nullptr;
        const Vector3 to = end ? end->transform().position() : card->position();
        mSeq->Append(tw::Move(card, to, flyTime)->SetEase(Ease::Linear));
        mSeq->Join(tw::RotateBy(card, {0, 0, 720}, flyTime)->SetEase(Ease::Linear));
        mSeq->Join(tw::ScaleFrom(card, {0, 0, 0}, {1, 1, 1}, flyTime)->SetEase(Ease::Linear)->OnComplete([] {
            SoundManager::Instance().PlaySoundByName(GlobalConstant::chestCardFly);
        }));
    }
    // Cards can be picked only from here on, since RefreshCardState ignores taps until mCardsShown
    // is set. Rotations are put back to upright after the spin, and for the player's first box
    // every card gets its star highlights as a hint.
    mSeq->AppendCallback([this] {
        mCardsShown = true;
        for (BoxRewardCard* c : rewardCards) c->transform().setLocalRotation(engine::Quat::Identity());
        Show(btnReceive.Get(), true);
        if (auto* b = btnClose.Get()) b->interactable = true;
        if (SaveManager::Instance().playerConfig.boxOpenCount == 0)
            for (BoxRewardCard* c : rewardCards) c->OnGuide();
    });
}

void BoxRewardPanel::RefreshCardState(BoxRewardCard* card) {
    if (!mCardsShown || mTaken || !card) return;
    // The broadcast reaches every listener, so a card that is not one of this panel's own is
    // ignored.
    if (std::find(rewardCards.begin(), rewardCards.end(), card) == rewardCards.end()) return;
    Click();
    if (card == boxRewardCard) return;
    boxRewardCard = card;
    if (auto* b = btnReceive.Get()) {
        if (b->transform().childCount() > 0) b->transform().GetChild(0)->gameObject()->SetActive(true);
        b->interactable = true;
    }
    // Every card is told, not just the new one, so the earlier choice shrinks back and loses its
    // glow.
    for (BoxRewardCard* c : rewardCards) c->OnSelect(c == card);
}

void BoxRewardPanel::OnGetReward() {
    if (mTaken || !boxRewardCard) return;
    Click();
    // mTaken is set only after this succeeds. If the unit finds no place, the panel stays usable
    // and the player can choose again or close it.
    if (!TakeCard(SaveManager::Instance().playerConfig, SaveManager::Instance().globalConfig, boxRewardCard->armyId,
                  cellIndexList, Utils::timestamp())) {
        engine::Log::Warning("menu: the box card {} could not be placed", boxRewardCard->armyId);
        return;
    }
    mTaken = true;
    if (auto* b = btnReceive.Get()) b->interactable = false;
    if (auto* b = btnClose.Get()) b->interactable = false;
    engine::EventBus::Broadcast(MsgType::REFRESH_REWARD_BOX_STATE, true);
    OnReceiveCompelte();
}

// Only the farewell animation: the unit is already saved, so nothing is lost if this is cut short.
void BoxRewardPanel::OnReceiveCompelte() {
    using namespace engine;
    BoxRewardCard* chosen = boxRewardCard;
    for (BoxRewardCard* c : rewardCards) {
        c->HideEffect();
        if (c != chosen) c->gameObject()->SetActive(false);
    }
    const Vector3 to = btnReceive ? btnReceive.Get()->transform().position() : chosen->transform().position();
    // The chosen card changes parent before goUIOpen is hidden, so that hiding it cannot take the
    // card along.
    if (GameObject* content = goContent.Get()) chosen->transform().SetParent(&content->transform(), true);
    Show(goUIOpen.Get(), false);
    if (mSeq) mSeq->Kill();
    mSeq = Sequence::Create();
    Transform* card = &chosen->transform();
    mSeq->Append(tw::Move(card, to, flyTime)->SetEase(Ease::Linear));
    mSeq->Join(tw::RotateBy(card, {0, 0, 720}, flyTime)->SetEase(Ease::Linear));
    mSeq->Join(tw::Scale(card, 0.0f, flyTime)->SetEase(Ease::Linear));
    mSeq->AppendCallback([this] {
        SoundManager::Instance().PlaySoundByName(GlobalConstant::chestCardCollect);
        GameObject::Destroy(gameObject());
    });
}

// Swaps the countdown and the advertisement for the open button. An active grey button means there
// was no room or no cards, so the open button then stays hidden.
void BoxRewardPanel::OnBoxCanOpen() {
    Show(countDownTime.Get() ? countDownTime.Get()->gameObject() : nullptr, false);
    Show(btnAd.Get(), false);
    if (!btnOpenBoxGray || !btnOpenBoxGray.Get()->gameObject()->activeSelf()) Show(btnOpenBox.Get(), true);
}

// The button stays disabled until the advertisement reports back or the five-second call fires, so
// requests cannot overlap. With no advertisement service only the timer runs, and LoadingTimeout
// then shows the "no advertisement" sign.
void BoxRewardPanel::OnClickAdBtn() {
    if (auto* b = btnAd.Get()) b->interactable = false;
    Click();
    tolvane::GameCoroutine::CancelCall(AdCor);
    AdCor = tolvane::GameCoroutine::DelayedCall([this] { LoadingTimeout(); }, 5.0f);
    if (tolvane::AdManager::IsInitialized())
        tolvane::AdManager::instance()->LoadAndShowRewardedAd(
            mAdToken.Bind([this](bool ok, const std::string& lbl, int amount) { WatchCallBack(ok, lbl, amount); }), 3.0f);
}

void BoxRewardPanel::LoadingTimeout() {
    AdCor = {};
    if (tolvane::AdManager::IsInitialized()) tolvane::AdManager::instance()->CancelRewardedAdLoadAndPlay();
    mAdToken.Revoke();  // an advertisement arriving after the give-up pays nothing
    if (auto* b = btnAd.Get()) b->interactable = true;
    Show(noAdAni.Get(), true);
}

// The timer is cancelled first, so LoadingTimeout cannot follow a result. The label and amount are
// ignored, because the reward is always the fixed cut in ShortenCoolDown.
void BoxRewardPanel::WatchCallBack(bool success, const std::string&, int) {
    tolvane::GameCoroutine::CancelCall(AdCor);
    AdCor = {};
    if (success) {
        ShortenCoolDown(SaveManager::Instance().playerConfig);
        engine::EventBus::Broadcast(MsgType::REFRESH_REWARD_BOX_STATE, true);
        OnClose();
        return;
    }
    if (auto* b = btnAd.Get()) b->interactable = true;
    Show(noAdAni.Get(), true);
}

void BoxRewardPanel::OnClose() {
    // After a card is taken the closing flight destroys the panel itself. Before that, closing
    // costs no box, since only TakeCard spends one, but the drawn cards are lost and the next
    // panel draws anew.
    if (mTaken) return;
    engine::GameObject::Destroy(gameObject());
}

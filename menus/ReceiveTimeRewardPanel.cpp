/*
 * Works out the gold stored since saveTime, shows it and pays it into the player's save. The
 * static methods do the arithmetic and the payment from a PlayerConfig and a time passed in;
 * SetSliderValue feeds their result to the text and slider each frame until the payout.
 * OnClickReceive then pays through Collect first and lets FlyCoins run as decoration, with the
 * broadcast and the panel's destruction waiting for its callback.
 */
#include "menus/ReceiveTimeRewardPanel.h"

#include "platform/input/BackKey.h"
#include "battle/GoldProduceContrl.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

using tolvane::MsgType;
using tolvane::SoundManager;
using tolvane::Utils;

int64_t ReceiveTimeRewardPanel::StoredGold(int64_t now, int64_t saveTime, int64_t speed, int64_t limit) {
    // std::clamp needs a lower bound no greater than the upper, so a negative limit has to leave
    // here. With a limit of 200, 300 gold gives 200 and a negative amount gives 0.
    if (limit <= 0) return 0;
    return std::clamp<int64_t>(GoldProduceContrl::GoldBetween(saveTime, now, speed), 0, limit);
}

std::pair<int64_t, int64_t> ReceiveTimeRewardPanel::Production(const PlayerConfig& player) {
    const GoldOutputDefine* row = GoldProduceContrl::OutputOf(player);
    // A capacity of 0 makes StoredGold return 0, so a player without a row sees an empty slider
    // and is paid nothing.
    if (!row) return {0, 0};
    return {row->ProductionSpeed, row->StorageLimits};
}

int64_t ReceiveTimeRewardPanel::Collect(PlayerConfig& player, int64_t now) { return Collect(player, now, INT64_MAX); }

int64_t ReceiveTimeRewardPanel::Collect(PlayerConfig& player, int64_t now, int64_t shown) {
    const auto [speed, cap] = Production(player);
    // With 120 shown and 123 stored, 120 is paid; saveTime still moves to now, so the storage
    // restarts empty.
    const int64_t amount = std::min(shown, StoredGold(now, player.saveTime, speed, cap));
    // Leaving before saveTime changes keeps the time already run towards the next gold.
    if (amount <= 0) return 0;
    player.AddGold(amount);
    player.saveTime = now;
    SaveManager::Instance().SavePlayerCfg();
    return amount;
}

void ReceiveTimeRewardPanel::Awake() { OnInit(); }

void ReceiveTimeRewardPanel::Start() {
    if (auto* b = btnReceive.Get()) b->onClick.AddListener([this] { OnClickReceive(); });
    if (auto* b = btnClose.Get()) b->onClick.AddListener([this] { OnClickClose(); });
    mBackKey = engine::BackKey::Add([this] {
        OnClickClose();
        return true;
    });
}

void ReceiveTimeRewardPanel::Update() {
    // Collect moves saveTime to now, so a refresh after it would drop the number and the slider
    // towards zero while the coins fly.
    if (!mReceived) SetSliderValue();
}

void ReceiveTimeRewardPanel::OnDestroy() {
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0; GoldProduceContrl::canClick = true; }

void ReceiveTimeRewardPanel::OnInit() {
    PlayerConfig& player = SaveManager::Instance().playerConfig;
    // Done before the first reading, so the amount comes from the times RebaseTimes leaves; they
    // are saved only when it returns true.
    if (player.RebaseTimes(Utils::timestamp())) SaveManager::Instance().SavePlayerCfg();
    SetSliderValue();
}

void ReceiveTimeRewardPanel::SetSliderValue() {
    const PlayerConfig& player = SaveManager::Instance().playerConfig;
    const auto [speed, cap] = Production(player);
    limit = cap;
    tempGolds = StoredGold(Utils::timestamp(), player.saveTime, speed, cap);
    if (auto* t = mText.Get()) {
        std::string shown = engine::FormatNumber(tempGolds);
        // This runs every frame, so the text is assigned only when the number has changed.
        if (t->text != shown) t->text = std::move(shown);
    }
    if (auto* s = mSlider.Get()) s->setValue(limit > 0 ? static_cast<float>(tempGolds) / static_cast<float>(limit) : 0.0f);
}

void ReceiveTimeRewardPanel::OnClickReceive() {
    if (mReceived) return;  // one payout per panel, however often the button is hit
    mReceived = true;
    SoundManager::Instance().PlaySoundByName(GlobalConstant::goldBreakout);
    if (auto* b = btnReceive.Get()) {
        b->interactable = false;
        if (b->transform().childCount() > 0)
            if (auto* img = b->transform().GetChild(0)->gameObject()->GetComponent<engine::Image>())
                img->color = engine::Color(1, 1, 1, 0.6f);
    }
    // The number on the panel at the tap is what the player gets.
    const int64_t paid = Collect(SaveManager::Instance().playerConfig, Utils::timestamp(), tempGolds);
    // With nothing to pay, the panel goes without coins and without RECEIVE_TIME_REWARD.
    if (paid <= 0) {
        engine::GameObject::Destroy(gameObject());
        return;
    }
    if (auto* b = btnClose.Get()) b->interactable = false;
    if (auto* bg = goBg.Get()) bg->SetActive(false);
    // The gold is saved; the coins only show it arriving.
    FlyCoins([this] {
        SoundManager::Instance().PlaySoundByName(GlobalConstant::goldFly);
        engine::EventBus::Broadcast(MsgType::RECEIVE_TIME_REWARD);
        engine::GameObject::Destroy(gameObject());
    });
}

void ReceiveTimeRewardPanel::FlyCoins(std::function<void()> arrived) {
    FlyIconAnim* fly = flyCoin.Get();
    // Without the animation the callback runs at once, so the event is still sent and the panel
    // still goes.
    if (!fly) {
        arrived();
        return;
    }
    const auto* canvas = GetComponent<engine::Canvas>();
    if (engine::GameObject* start = fly->posStart.Get())
        if (auto* rt = start->GetComponent<engine::RectTransform>()) {
            // From the warehouse building when the town shows it, else from the middle of the screen.
            const auto tagged = engine::GameObject::FindGameObjectsWithTag(GoldProduceContrl::kWarehouseTag);
            engine::GameObject* warehouse = tagged.empty() ? nullptr : tagged.front();
            const engine::Vector3 at = warehouse ? Utils::World2Canvas(canvas, warehouse->transform().position() + engine::Vector3(0, 2.0f, 0))
                                                 : engine::Vector3(0, 0, 0);
            rt->setAnchoredPosition({at.x, at.y});
        }
    if (engine::GameObject* bar = engine::GameObject::Find(kGoldCounter))
        if (engine::Transform* coin = bar->transform().Find("Coin")) fly->posEnd = coin->gameObject();
    // With no counter found and no end set beforehand, the coins end where they start.
    if (!fly->posEnd) fly->posEnd = fly->posStart;
    fly->Complete = std::move(arrived);
    fly->Play();
}

void ReceiveTimeRewardPanel::OnClickClose() {
    SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    engine::GameObject::Destroy(gameObject());
}

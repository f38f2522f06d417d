#include "battle/GoldProduceContrl.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

#include <algorithm>

using tolvane::MsgType;
using tolvane::Utils;

const GoldOutputDefine* GoldProduceContrl::OutputOf(const PlayerConfig& player) {
    return DataManager::Instance().csvData.GetGoldOutputByID(std::min(player.NextLevel(), GlobalConstant::MaxStageNum));
}

int64_t GoldProduceContrl::GoldBetween(int64_t saveTime, int64_t now, int64_t speed) {
    if (speed <= 0 || now <= saveTime) return 0;
    const float gold = static_cast<float>(now - saveTime) / 3600.0f * static_cast<float>(speed);
    if (!(gold < 9.0e18f)) return INT64_MAX;
    return static_cast<int64_t>(gold);
}

int64_t GoldProduceContrl::GetTempGolds(const PlayerConfig& player, int64_t now) {
    const GoldOutputDefine* row = OutputOf(player);
    return row ? GoldBetween(player.saveTime, now, row->ProductionSpeed) : 0;
}

void GoldProduceContrl::Awake() {
    // A panel left open by the last scene took the flag with it; this mine starts taking taps.
    canClick = true;
    mEvents.Listen(MsgType::ON_CLICK_WAREROOM, this, &GoldProduceContrl::OnGatherCurrency);
    mEvents.Listen(MsgType::RECEIVE_TIME_REWARD, this, &GoldProduceContrl::OnReceive);
    PlayerConfig& player = SaveManager::Instance().playerConfig;
    if (player.saveTime == 0) {
        player.saveTime = Utils::timestamp();
        SaveManager::Instance().SavePlayerCfg();
    }
}

void GoldProduceContrl::OnDestroy() { mEvents.Clear(); }

void GoldProduceContrl::OnGatherCurrency() {
    if (!canClick) return;
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    if (!Utils::CreateGameObjectWithName(kReceivePanel, nullptr)) {
        engine::Log::Error("town: the collection panel {} is missing", kReceivePanel);
        return;
    }
    canClick = false;
}

void GoldProduceContrl::OnReceive() {
    engine::EventBus::Broadcast(MsgType::REFRESH_MAINMENU_GOLD);
    canClick = true;
}

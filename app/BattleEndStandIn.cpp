// End-of-battle stand-in.
#include "app/BattleEndStandIn.h"

#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/input/BackKey.h"

using tolvane::MsgType;

// Ends a battle on screen: a win or a loss pays the kill gold, shows the result line and, after
// resultSeconds, broadcasts END_BATTLE. OnWin and OnLose differ only in their text and share
// ShowResult, which starts the BackToTown routine. The back key is a second way out that
// broadcasts END_BATTLE at once.
void BattleEndStandIn::Awake() {
    mEvents.Listen(MsgType::BATTLE_WIN, this, &BattleEndStandIn::OnWin);
    mEvents.Listen(MsgType::BATTLE_LOSE, this, &BattleEndStandIn::OnLose);
}

// The back key handler captures this, so it has to go before the object does; 0 means none is
// held.
void BattleEndStandIn::OnDestroy() {
    mEvents.Clear();
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
}

void BattleEndStandIn::Start() {
    // Until the pause screen exists the back key leaves the battle for the town; nothing is saved.
    mBackKey = engine::BackKey::Add([this] {
        // No second END_BATTLE comes from repeated presses, nor from a press while the result is
        // showing.
        if (mResultShown || mLeaving) return false;
        mLeaving = true;
        engine::Log::Info("battle screen: back to the town");
        engine::EventBus::Broadcast(MsgType::END_BATTLE);
        return true;
    });
}

void BattleEndStandIn::OnWin(int32_t gold) { ShowResult("Victory!", gold); }

void BattleEndStandIn::OnLose(int32_t gold) { ShowResult("Defeat", gold); }

void BattleEndStandIn::ShowResult(const std::string& text, int32_t gold) {
    // The first result stands; a later message would otherwise pay the gold again and start
    // another BackToTown.
    if (mResultShown) return;
    mResultShown = true;
    // The kill gold is the player's whatever the result; one save for the change.
    auto& save = SaveManager::Instance();
    save.playerConfig.AddGold(gold);
    save.SavePlayerCfg();
    const std::string line = fmt::format("{}  +{} gold", text, gold);
    if (auto* l = label.Get()) {
        l->text = line;
        l->gameObject()->SetActive(true);
    }
    engine::Log::Info("battle screen: {} (gold now {})", line, save.playerConfig.gold);
    StartRoutine(BackToTown());
}

engine::Routine BattleEndStandIn::BackToTown() {
    co_await engine::WaitForRealSeconds(resultSeconds);
    engine::EventBus::Broadcast(MsgType::END_BATTLE);
}

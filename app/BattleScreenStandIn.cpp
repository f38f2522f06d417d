// Battle screen stand-in.
#include "app/BattleScreenStandIn.h"

#include "battle/AutoBattle.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/input/BackKey.h"

using tolvane::MsgType;

// Carries the battle screen from the stage name through the battle button to the result and back
// to the town. Start fills the label and arms the button, whose click broadcasts BEGIN_BATTLE; the
// win or loss message then leads through ShowResult to BackToTown, which broadcasts END_BATTLE.
// The one label serves both the stage name and the result.
void BattleScreenStandIn::Awake() {
    mEvents.Listen(MsgType::BATTLE_WIN, this, &BattleScreenStandIn::OnWin);
    mEvents.Listen(MsgType::BATTLE_LOSE, this, &BattleScreenStandIn::OnLose);
}

void BattleScreenStandIn::OnDestroy() {
    // Both the subscriptions and the key handler point at this object, so they are dropped before
    // it goes.
    mEvents.Clear();
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
}

void BattleScreenStandIn::Start() {
    // Until the pause screen exists the back key leaves the battle for the town; nothing is saved.
    mBackKey = engine::BackKey::Add([this] {
        if (mResultShown || mLeaving) return false;
        mLeaving = true;
        engine::Log::Info("battle screen: back to the town");
        engine::EventBus::Broadcast(MsgType::END_BATTLE);
        return true;
    });
    // Comes before the label is filled, which reads the next stage from the player's save.
    SaveManager::Instance().Init();
    if (auto* l = label.Get()) l->text = fmt::format("Stage {}", SaveManager::Instance().playerConfig.NextLevel());
    engine::Button* b = battleButton.Get();
    // Without a button the screen still has its label, back key and result, as those don't depend
    // on the code below.
    if (!b) return;
    b->mainButton = true;  // Space starts the battle
    if (AutoBattle::IsEnabled()) {
        b->gameObject()->SetActive(false);  // the auto player presses it
        return;
    }
    b->onClick.AddListener([this] {
        // Hidden before the message goes out, so the same button can't be clicked for a second
        // BEGIN_BATTLE.
        if (engine::Button* button = battleButton.Get()) button->gameObject()->SetActive(false);
        engine::EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    });
}

void BattleScreenStandIn::OnWin(int32_t gold) { ShowResult("Victory!", gold); }

void BattleScreenStandIn::OnLose(int32_t gold) { ShowResult("Defeat", gold); }

void BattleScreenStandIn::ShowResult(const std::string& text, int32_t gold) {
    // Only the first result pays; with 120 gold it gives "Victory!  +120 gold", and a repeat
    // changes nothing.
    if (mResultShown) return;
    mResultShown = true;
    // The kill gold is the player's whatever the result; one save for the change.
    auto& save = SaveManager::Instance();
    save.playerConfig.AddGold(gold);
    save.SavePlayerCfg();
    const std::string line = fmt::format("{}  +{} gold", text, gold);
    if (auto* l = label.Get()) l->text = line;
    engine::Log::Info("battle screen: {} (gold now {})", line, save.playerConfig.gold);
    StartRoutine(BackToTown());
}

engine::Routine BattleScreenStandIn::BackToTown() {
    co_await engine::WaitForRealSeconds(resultSeconds);
    engine::EventBus::Broadcast(MsgType::END_BATTLE);
}

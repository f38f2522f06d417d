// The town stand-in: a label, the fight button, and the headless autoplay step.
#include "app/TownStandIn.h"

#include "app/StageFlow.h"
#include "battle/AutoBattle.h"
#include "data/SaveManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"

// Shows the player's standing and leads both the button and the headless autoplay into
// StageFlow::LoadNextBattle. AutoPlay starts only headless, with a delay of 0 or more, and while
// AutoBattle reports no player in charge, so two drivers do not press the same button.
void TownStandIn::Start() {
    SaveManager::Instance().Init();
    const auto& player = SaveManager::Instance().playerConfig;
    const std::string text = fmt::format("The town. Stages won: {0}. Next battle: stage {1}.", player.curLevelID, player.NextLevel());
    if (auto* l = label.Get()) l->text = text;
    engine::Log::Info("{}", text);
    if (auto* b = fightButton.Get()) b->mainButton = true;  // Space starts the next battle
    if (auto* b = fightButton.Get()) b->onClick.AddListener([] { StageFlow::LoadNextBattle(); });
    if (engine::Engine::IsHeadless() && autoPlayDelay >= 0 && !AutoBattle::PlayerInCharge()) StartRoutine(AutoPlay());
}

engine::Routine TownStandIn::AutoPlay() {
    co_await engine::WaitForSeconds(autoPlayDelay);
    engine::Log::Info("autoplay: the fight button");
    // Goes through the button so that its listener runs as for a player; a scene without one loads
    // the battle directly.
    if (auto* b = fightButton.Get()) b->Click();
    else StageFlow::LoadNextBattle();
}

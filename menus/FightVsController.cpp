#include "menus/FightVsController.h"

#include <string>

void FightVsController::Awake() {
    if (auto* p = panel.Get()) p->SetActive(false);
}

void FightVsController::ShowVS(int enemyCount, int knightCount) {
    if (auto* p = panel.Get()) p->SetActive(true);
    if (auto* t = redCount.Get()) t->text = std::to_string(enemyCount);
    if (auto* t = blueCount.Get()) t->text = std::to_string(knightCount);
}

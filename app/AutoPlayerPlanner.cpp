// The auto player's judgement: panels, purchases, merges and the order of the army.
#include "app/AutoPlayerPlanner.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>

namespace {

// Panels that wait for the player, most urgent first; the closers come after what the panels offer.
constexpr const char* kPanelButtons[] = {
    "ObtainNewArmy/Card/Face/GetBtn",        // the bought unit's card
    "UnlockCard/Bg/Box/Face/BtnGet",         // a new unit unlocked
    "UnlockGrid/Box/Face/BtnGet",            // new cells unlocked
    "GameEnd/Panel/NextBtn",                 // the end of a battle
    "GamePause/Panel/Box/ContinueBtn",
    "GameSetting/Panel/Box/CloseBtn",
    "BoxRewardPanel/Bg/Board/UIOpen/BtnReceive",   // the opened box's reward
    "BoxRewardPanel/Bg/Board/Waiting/BtnOpenBox",  // a box ready to open
    "ReceiveRewardPanel/Bg/Board/BtnReceive",      // the warehouse's gold
    "BoxRewardPanel/Bg/Board/BtnClose",
    "ReceiveRewardPanel/Bg/Board/BtnClose",
};

// The box's cards are chosen right after its reward button was found not ready.
constexpr std::string_view kChooseCardAfter = "BoxRewardPanel/Bg/Board/UIOpen/BtnReceive";

// A cell a finger can take a squad from or put one on.
bool Usable(const SeenCell& c) { return c.open && c.reachable; }

// Ranking of what a cell holds: an empty cell below every squad.
double Strength(const SeenUnit& u) { return u.empty() ? -1.0 : u.worth; }

std::shared_ptr<AutoPlayerMove> Move(engine::Vector2 from, engine::Vector2 to, std::string what) {
    return std::make_shared<AutoPlayerMove>(AutoPlayerMove{from, to, std::move(what)});
}

}  // namespace

const std::array<int, 25>& AutoPlayerPlanner::FrontOrder() {
    static const std::array<int, 25> order = [] {
        std::array<int, 25> o{};
        for (int i = 0; i < 25; ++i) o[static_cast<size_t>(i)] = i;
        // Rows advance towards the enemy's side with the lower index; the middle column first.
        std::stable_sort(o.begin(), o.end(), [](int a, int b) {
            if (a / 5 != b / 5) return a / 5 < b / 5;
            return std::abs(a % 5 - 2) < std::abs(b % 5 - 2);
        });
        return o;
    }();
    return order;
}

const SeenButton* AutoPlayerPlanner::PanelButton(const AutoPlayerSight& s, bool doubleGold, bool boxVideo) {
    if (const SeenButton* b = doubleGold ? s.Button(kDoubleButton) : nullptr) return b;
    if (const SeenButton* b = boxVideo ? s.Button(kBoxVideoButton) : nullptr) return b;
    for (const char* path : kPanelButtons) {
        if (const SeenButton* b = s.Button(path)) return b;
        // An opened box: once its cards have landed, the strongest one is chosen before anything closes.
        if (std::string_view(path) == kChooseCardAfter) {
            const SeenButton* best = nullptr;
            double bestWorth = -1;
            for (const auto& [button, unit] : s.boxCards)
                if (button.shownFor >= 0.4f && unit.worth > bestWorth) best = &button, bestWorth = unit.worth;
            if (best) return best;
        }
    }
    return nullptr;
}

bool AutoPlayerPlanner::CanBuy(const AutoPlayerSight& s) {
    if (!s.Button("Bottom/BuyBtn") || s.price <= 0 || s.gold < s.price) return false;
    return s.FreeCells() > 0 || s.campCount < s.campCapacity;
}

std::shared_ptr<AutoPlayerMove> AutoPlayerPlanner::GridMerge(const AutoPlayerSight& s) {
    const auto& order = FrontOrder();
    for (size_t a = 0; a < order.size(); ++a) {
        const SeenCell& front = s.grid[static_cast<size_t>(order[a])];
        if (!Usable(front) || front.unit.empty() || !front.unit.canMerge) continue;
        for (size_t b = a + 1; b < order.size(); ++b) {
            const SeenCell& back = s.grid[static_cast<size_t>(order[b])];
            if (Usable(back) && back.unit.id == front.unit.id)
                return Move(back.screen, front.screen, fmt::format("cell {} onto cell {}", order[b], order[a]));
        }
    }
    return nullptr;
}

std::shared_ptr<AutoPlayerMove> AutoPlayerPlanner::CampMove(const AutoPlayerSight& s) {
    if (!s.campOpen) return nullptr;
    // Two equal units in the camp.
    for (size_t a = 0; a < s.camp.size(); ++a) {
        if (!s.camp[a].unit.canMerge) continue;
        for (size_t b = a + 1; b < s.camp.size(); ++b)
            if (s.camp[b].unit.id == s.camp[a].unit.id)
                return Move(s.camp[b].screen, s.camp[a].screen, fmt::format("camp {} onto camp {}", b, a));
    }
    // A camp unit onto an equal squad on the grid.
    for (size_t a = 0; a < s.camp.size(); ++a) {
        if (!s.camp[a].unit.canMerge) continue;
        for (int cell : FrontOrder()) {
            const SeenCell& c = s.grid[static_cast<size_t>(cell)];
            if (Usable(c) && c.unit.id == s.camp[a].unit.id) return Move(s.camp[a].screen, c.screen, fmt::format("camp {} onto cell {}", a, cell));
        }
    }
    if (s.camp.empty()) return nullptr;
    // The strongest camp unit onto the front-most free cell, or in place of the weakest squad.
    size_t best = 0;
    for (size_t a = 1; a < s.camp.size(); ++a)
        if (s.camp[a].unit.worth > s.camp[best].unit.worth) best = a;
    int weakest = -1;
    for (int cell : FrontOrder()) {
        const SeenCell& c = s.grid[static_cast<size_t>(cell)];
        if (!Usable(c)) continue;
        if (weakest < 0 || Strength(c.unit) < Strength(s.grid[static_cast<size_t>(weakest)].unit)) weakest = cell;
    }
    if (weakest >= 0 && Strength(s.grid[static_cast<size_t>(weakest)].unit) < s.camp[best].unit.worth)
        return Move(s.camp[best].screen, s.grid[static_cast<size_t>(weakest)].screen, fmt::format("camp {} onto cell {}", best, weakest));
    // Camp and grid full of what cannot merge, gold for another purchase: it would have nowhere to
    // go, so the camp's weakest unit (weaker than every squad, or it would have gone in) is sold.
    // The strip shows above the camp panel; a drop on the panel would only store the unit again.
    const bool roomless = s.campCapacity > 0 && s.campCount >= s.campCapacity && s.FreeCells() == 0;
    if (!roomless || s.price <= 0 || s.gold < s.price || s.sellSpot.x < 0 || s.sellSpot.y <= 2 * s.campFloor.y) return nullptr;
    size_t junk = 0;
    for (size_t a = 1; a < s.camp.size(); ++a)
        if (s.camp[a].unit.worth < s.camp[junk].unit.worth) junk = a;
    return Move(s.camp[junk].screen, s.sellSpot, fmt::format("camp {} to the sell strip", junk));
}

std::shared_ptr<AutoPlayerMove> AutoPlayerPlanner::FrontMove(const AutoPlayerSight& s) {
    const auto& order = FrontOrder();
    for (size_t a = 0; a < order.size(); ++a) {
        const SeenCell& here = s.grid[static_cast<size_t>(order[a])];
        if (!Usable(here)) continue;
        int best = -1;
        for (size_t b = a + 1; b < order.size(); ++b) {
            const SeenCell& c = s.grid[static_cast<size_t>(order[b])];
            if (Usable(c) && !c.unit.empty() && (best < 0 || Strength(c.unit) > Strength(s.grid[static_cast<size_t>(best)].unit))) best = order[b];
        }
        if (best >= 0 && Strength(s.grid[static_cast<size_t>(best)].unit) > Strength(here.unit))
            return Move(s.grid[static_cast<size_t>(best)].screen, here.screen, fmt::format("cell {} to cell {}", best, order[a]));
    }
    return nullptr;
}

std::shared_ptr<AutoPlayerMove> AutoPlayerPlanner::SellWeakest(const AutoPlayerSight& s) {
    if (s.sellSpot.x < 0 || s.sellSpot.y < 0) return nullptr;
    int weakest = -1;
    for (int cell : FrontOrder()) {
        const SeenCell& c = s.grid[static_cast<size_t>(cell)];
        if (Usable(c) && !c.unit.empty() && (weakest < 0 || c.unit.worth < s.grid[static_cast<size_t>(weakest)].unit.worth)) weakest = cell;
    }
    if (weakest < 0) return nullptr;
    return Move(s.grid[static_cast<size_t>(weakest)].screen, s.sellSpot, fmt::format("cell {} to the sell strip", weakest));
}

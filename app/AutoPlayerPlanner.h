// The auto player's judgement of one look at the screen: which panel to settle, what to buy, merge and move.
#pragma once

#include "app/AutoPlayerEyes.h"

#include <memory>
#include <string>

/// A drag the player would make: from a screen point to another, with a name for the log.
struct AutoPlayerMove {
    engine::Vector2 from{0, 0}, to{0, 0};
    std::string what;
};

/// Pure functions of a sight; the tree's preconditions are built from them each frame.
class AutoPlayerPlanner {
public:
    /// The button of a panel that waits for the player (a card to take, a reward, the end panel),
    /// most urgent first; nullptr when no panel waits. With `doubleGold` the end panel's gold is
    /// doubled by a rewarded video first, with `boxVideo` a cooling box is shortened by one.
    static const SeenButton* PanelButton(const AutoPlayerSight& s, bool doubleGold = false, bool boxVideo = false);
    /// The end panel's "Get x2" and the box panel's video button, by the end of their paths.
    static constexpr const char* kDoubleButton = "GameEnd/Panel/DoubleBtn";
    static constexpr const char* kBoxVideoButton = "BoxRewardPanel/Bg/Board/Waiting/BtnAd";
    /// The buy button can be pressed, the gold covers its price and the unit has somewhere to stand.
    static bool CanBuy(const AutoPlayerSight& s);
    /// Two equal squads on the grid: the one further back onto the one further forward.
    static std::shared_ptr<AutoPlayerMove> GridMerge(const AutoPlayerSight& s);
    /// With the camp open: a merge in the camp, a camp unit onto an equal squad, onto a free cell,
    /// or in place of a weaker squad; with camp and grid full and gold for a purchase, the camp's
    /// weakest unit onto the sell strip.
    static std::shared_ptr<AutoPlayerMove> CampMove(const AutoPlayerSight& s);
    /// The strongest squads to the front rows: the first cell, front to back, that holds less than
    /// some cell behind it gets the strongest of those.
    static std::shared_ptr<AutoPlayerMove> FrontMove(const AutoPlayerSight& s);
    /// The weakest squad a finger can reach, dragged onto the sell strip; nullptr when the screen
    /// shows no strip or no squad.
    static std::shared_ptr<AutoPlayerMove> SellWeakest(const AutoPlayerSight& s);
    /// Cell indices from the front row (facing the enemy) to the back, middle columns first.
    static const std::array<int, 25>& FrontOrder();
};

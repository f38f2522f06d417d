// The auto player's behaviour tree: a priority selector over what a player does next, fed by its eyes.
#pragma once

#include "app/AutoPlayerEyes.h"
#include "app/AutoPlayerHand.h"
#include "foundation/bt/BTTree.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

/// How the auto player plays: `Diligent` never misses a purchase or a merge and never watches a
/// video; `Video` plays as diligently and also doubles every battle's gold and shortens every box
/// by a rewarded video; `Casual` buys half as often as it could, merges only when it cannot buy,
/// places squads where they land and never opens the camp.
enum class AutoPlayerProfile { Diligent, Video, Casual };
/// "diligent", "video" or "casual"; nothing for any other name.
std::optional<AutoPlayerProfile> ParseAutoPlayerProfile(std::string_view name);

/// Root: wait for the finger; settle a waiting panel; in town collect, open the box, maybe wait for
/// gold, then fight; on the battle screen work the camp, merge, buy, open the camp, order the front
/// rows, then press Battle. Each frame Feed stores one look at the screen on the blackboard (the
/// preconditions read only that) and Update evaluates and ticks the tree once.
class AutoPlayerTree : public tolvane::BT::BTTree {
public:
    /// Blackboard names.
    static constexpr const char* kHandBusy = "handBusy";
    static constexpr const char* kPanelButton = "panelButton";
    static constexpr const char* kInTown = "inTown";
    static constexpr const char* kOnFormation = "onFormation";
    static constexpr const char* kCollect = "collectWarehouse";
    static constexpr const char* kBoxReady = "boxReady";
    static constexpr const char* kWaitForGold = "waitForGold";
    static constexpr const char* kTownFight = "townFight";
    static constexpr const char* kCampMove = "campMove";
    static constexpr const char* kCampOpen = "campOpen";
    static constexpr const char* kGridMerge = "gridMerge";
    static constexpr const char* kSell = "sellWeakest";
    static constexpr const char* kCanBuy = "canBuy";
    static constexpr const char* kOpenCamp = "openCamp";
    static constexpr const char* kFrontMove = "frontMove";
    static constexpr const char* kBattle = "battleButton";

    /// Minimum game seconds between two gestures of one kind.
    static constexpr float kGestureInterval = 0.1f;
    /// Game seconds between two visits to the warehouse: it fills slowly.
    static constexpr double kCollectEvery = 30;

    explicit AutoPlayerTree(AutoPlayerHand& hand, AutoPlayerProfile profile = AutoPlayerProfile::Diligent);

    /// Stores a look at the screen. `waitForGold`: after a loss the player lets the warehouse fill
    /// before fighting again.
    void Feed(const AutoPlayerSight& sight, bool waitForGold = false);
    /// Called by the tree when it presses Battle.
    std::function<void()> onFight;
    /// The camp count and the free cells (a bit per cell) when the player last closed the camp: it
    /// opens again only when the count changed or other cells are free for a camp unit (a free
    /// cell it could not reach stays as unreachable).
    int campCountWhenClosed = -1;
    std::uint32_t freeCellsWhenClosed = 0;
    /// Taps on the town's box since the last battle: a box that cannot open (no room for its
    /// card in the camp or the grid) stays lit, and the player fights instead of trying forever.
    int boxTaps = 0;
    // Purchases made while the grid had no free cell: they can only go to the camp. Once they could
    // have filled it, more gold buys nothing the battle would use, and the player fights.
    int campBuys = 0;
    static constexpr int kBoxTapsPerVisit = 3;
    /// Game time of the last visit to the warehouse.
    double lastCollect = -kCollectEvery;
    /// Casual: the gold on the battle screen when it opened; it spends half of that at most.
    int64_t casualPurse = -1;
    /// Casual: a squad was sold on this battle screen to make room for a purchase (one a visit).
    bool casualSold = false;
    /// Video: the end panel's double was asked for in this battle.
    bool doubled = false;
    AutoPlayerProfile profile() const { return mProfile; }
    void SetProfile(AutoPlayerProfile profile) { mProfile = profile; }

    const AutoPlayerSight& sight() const { return mSight; }
    AutoPlayerHand& hand() { return mHand; }

protected:
    void Init() override;

private:
    AutoPlayerHand& mHand;
    AutoPlayerProfile mProfile;
    AutoPlayerSight mSight;
    /// The grid as the last look on the battle screen saw it, to tell a still view from a sliding one.
    std::optional<std::array<SeenCell, 25>> mLastGrid;
    static constexpr float kStillPixels = 1.0f;
};

// What the auto player sees: the screen's reachable buttons and labels, the grid and the camp as drawn.
#pragma once

#include "platform/Math.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// A button a finger could press now: shown, interactable, and the topmost element at its centre.
struct SeenButton {
    /// Its object's path from the root of its scene ("BattleScreen/Bottom/BuyBtn").
    std::string path;
    /// Screen point of its centre, pixels, origin bottom left.
    engine::Vector2 centre{0, 0};
    /// Real seconds it has been on screen without a break (panels pop in; a finger waits for them).
    float shownFor = 0;
};

/// A squad on the grid or a unit in the camp, as its figure or portrait shows it.
struct SeenUnit {
    int64_t id = 0;
    int level = 0;
    /// Two of these merge into a stronger one (not at the last level).
    bool canMerge = false;
    /// Its card's strength, for ranking the army.
    double worth = 0;
    bool empty() const { return id <= 0; }
};

struct SeenCell {
    bool open = false;  // unlocked: its background is not drawn locked
    SeenUnit unit;
    engine::Vector2 screen{0, 0};
    /// A finger can aim at it: `screen` shows this cell's own squad or bare ground of it, not
    /// another squad drawn over it (a drop there would land on that squad instead).
    bool reachable = true;
};

struct SeenCampCell {
    SeenUnit unit;
    engine::Vector2 screen{0, 0};
};

/// One look at the screen.
struct AutoPlayerSight {
    enum class Place { Elsewhere, Town, Formation, Fight };
    Place place = Place::Elsewhere;
    std::vector<SeenButton> buttons;
    /// The gold label, and the price on the buy button (−1: not shown).
    int64_t gold = -1;
    int64_t price = -1;
    /// The camp button's "count/capacity".
    int campCount = 0, campCapacity = 0;
    /// The camp panel is up (and done rising); where a unit dropped on it is stored.
    bool campOpen = false;
    engine::Vector2 campFloor{0, 0};
    std::array<SeenCell, 25> grid{};
    /// Where a squad dropped is sold: the middle of the strip behind the grid (it shows while a
    /// squad is carried); negative when the screen has none.
    engine::Vector2 sellSpot{-1, -1};
    std::vector<SeenCampCell> camp;
    /// The town's box button shows a box ready to open; a box at all (ready or cooling down).
    bool boxReady = false;
    bool boxOwned = false;
    /// The cards of an opened box, as they can be chosen, with the unit each shows.
    std::vector<std::pair<SeenButton, SeenUnit>> boxCards;

    /// The reachable button whose path ends with `suffix`, ready for a finger (shown long enough).
    const SeenButton* Button(std::string_view suffix, float settled = 0.4f) const;
    int FreeCells() const;
};

/// Reads the active scene as a player sees it. Keeps how long each button has been shown.
class AutoPlayerEyes {
public:
    AutoPlayerSight Look();
    /// The number a label shows (−1 when there is no number).
    static int64_t NumberIn(std::string_view text);

private:
    std::map<std::string, double> mShownSince;
};

// The formation grid for keyboard and pad players: a cursor on the cells that lifts a squad, carries
// it and drops it as a finger's drag would.
#pragma once

#include "platform/Math.h"
#include "platform/ui/FocusNavigator.h"

class BattleController;
class CampController;

/// The grid is one stop of the focus ring while the army is being placed. Inside it the arrows move
/// the cursor to the nearest cell that way on the screen; Enter on a squad lifts it, the arrows
/// carry it (over the recycle area too, beyond the back row), Enter drops it: moved, swapped, merged
/// or sold by the drag's own rules (ArmyGestures, through the battle's drag calls). The back key, or
/// the focus leaving, puts a carried squad back where it stood. With the camp open its cells are
/// stops too: a unit is lifted there and carried onto the grid, or a squad carried into the camp.
class GridCursor final : public engine::FocusRegion {
public:
    /// Where the recycle area is in the cursor's numbering (after the 25 cells); then, while the
    /// camp is open, a bare spot of its panel (a squad dropped there is stored) and its cells.
    static constexpr int kRecycle = 25;
    static constexpr int kCampFloor = 26;
    static constexpr int kCampCells = 27;

    explicit GridCursor(BattleController& battle);
    ~GridCursor() override;
    GridCursor(const GridCursor&) = delete;
    GridCursor& operator=(const GridCursor&) = delete;

    bool FocusAvailable() override;
    engine::Rect FocusArea() override;
    bool FocusStopToward(engine::Vector2 from, engine::Vector2 direction, engine::Vector2& at) override;
    void FocusEnter(engine::Vector2 at) override;
    void FocusLeave() override;
    bool FocusMove(engine::Vector2 direction) override;
    void FocusSubmit() override;
    engine::Rect FocusRect() override;

    /// The cell the cursor is on (kRecycle: the recycle area), -1 when it has not entered.
    int cell() const { return mCell; }
    bool carrying() const { return mCarrying; }
    /// Puts a carried squad back on its own cell.
    void Cancel();

private:
    /// The screen point of a cell's middle (or of the recycle area); false when it is not on view.
    bool ScreenOf(int cell, engine::Vector2& out) const;
    /// A screen point that the drag takes for this cell: on its squad's figure where no nearer
    /// figure is drawn over it, or on its ground where no figure is (the carried squad aside).
    engine::Vector2 TouchPointOf(int cell) const;
    /// Cells the cursor may stand on now: the unlocked ones, and the recycle area while carrying.
    bool Usable(int cell) const;
    void Drop(int cell);
    /// The squad or camp unit of the cursor's cell is lifted at this point: remember where from.
    void BeginCarry(engine::Vector2 at);
    /// The usable stop nearest that way from a point (straight ahead before aside), or -1.
    int StopToward(engine::Vector2 from, engine::Vector2 direction, int except) const;
    /// The open camp, or nullptr.
    static CampController* OpenCamp();
    /// Number of stops (cells, recycle area, camp spots) the cursor numbers now.
    int StopCount() const;

    BattleController& mBattle;
    int mCell = -1;
    int mFrom = -1;  // the carried squad's own cell
    engine::Vector2 mLiftedAt{0, 0};
    bool mCarrying = false;
    int mBackKey = 0;
};

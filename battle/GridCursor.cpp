// The cell cursor: the finger's drag, played from the keys.
#include "battle/GridCursor.h"

#include "battle/AllyController.h"
#include "battle/ArmyGestures.h"
#include "battle/CampController.h"
#include "battle/CampSoldierCellController.h"
#include "battle/BattleController.h"
#include "battle/BattleSupport.h"
#include "battle/KnightGrid.h"
#include "data/GlobalConstant.h"
#include "data/PlayerConfig.h"
#include "platform/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/input/BackKey.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {
Vector3 AsScreen(Vector2 p) { return Vector3(p.x, p.y, 0); }

// The screen rectangle around world points (those in front of the camera).
bool ScreenBounds(const Vector3* world, int n, Rect& out) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    // The box starts inside out, so the first point sets all four edges.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < n; ++i) {
        const Vector3 s = cam->WorldToScreenPoint(world[i]);
        // One point level with or behind the camera fails the whole box, because its projection
        // would stretch the rectangle wrongly. `out` is left untouched in that case.
        if (s.z <= 0) return false;
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}
}  // namespace

GridCursor::GridCursor(BattleController& battle) : mBattle(battle) {}

GridCursor::~GridCursor() {
    // The back key's handler captures this object, so it must be removed before the cursor is
    // gone, as must the region.
    engine::FocusNavigator::RemoveRegion(this);
    if (mBackKey) engine::BackKey::Remove(mBackKey);
}

// Searched anew at each call, so a camp closed since the last key press is not used.
CampController* GridCursor::OpenCamp() {
    for (const auto& go : engine::World::Objects())
        if (go && go->activeInHierarchy() && !go->IsTemplate())
            if (auto* camp = go->GetComponent<CampController>(); camp && camp->isOpen()) return camp;
    return nullptr;
}

int GridCursor::StopCount() const {
    CampController* camp = mBattle.campHeight() > 0 ? OpenCamp() : nullptr;
    // With six units in an open camp this is 27 + 6 = 33, for stops 0 to 32. With no open camp the
    // recycle area and the camp floor are still numbered; Usable and ScreenOf turn them down.
    return kCampCells + (camp ? static_cast<int>(camp->cells().size()) : 0);
}

bool GridCursor::ScreenOf(int cell, Vector2& out) const {
    if (cell >= kCampFloor) {
        CampController* camp = mBattle.campHeight() > 0 ? OpenCamp() : nullptr;
        if (!camp) return false;
        if (cell == kCampFloor) {
            // The bare spot lies 12 pixels from the left edge, halfway up to the camp's line: a
            // line at 400 gives (12, 200).
            out = Vector2(12, camp->LineScreenY() * 0.5f);
            return true;
        }
        // Stop 30 is the camp's unit 30 - 27 = 3. The bounds test below covers a cursor number
        // left over from a longer list.
        const size_t i = static_cast<size_t>(cell - kCampCells);
        CampSoldierCellController* c = i < camp->cells().size() ? camp->cells()[i].Get() : nullptr;
        auto* rt = c && c->gameObject()->activeInHierarchy() ? c->GetComponent<engine::RectTransform>() : nullptr;
        if (!rt) return false;
        // Brings positions up to date before the corners are read; otherwise cells just added or
        // scrolled could report their former place.
        engine::ui::UpdateLayout();
        Vector3 w[4];
        rt->GetWorldCorners(w);
        out = Vector2((w[0].x + w[2].x) * 0.5f, (w[0].y + w[2].y) * 0.5f);
        return out.y < mBattle.campHeight() && out.y > 0;  // scrolled out of the panel: not a stop
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    Vector3 world;
    if (cell == kRecycle) {
        engine::GameObject* area = mBattle.RecycleArea();
        if (!area || !area->activeSelf()) return false;
        world = area->transform().position();
    } else {
        world = mBattle.GridIndexToPosition(cell);
    }
    const Vector3 s = cam->WorldToScreenPoint(world);
    // A point behind the camera still yields x and y values, so z has to be tested as well as the
    // screen's edges.
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > static_cast<float>(engine::Screen::width()) || s.y > static_cast<float>(engine::Screen::height()))
        return false;
    out = Vector2(s.x, s.y);
    return true;
}

Vector2 GridCursor::TouchPointOf(int cell) const {
    // Stays at (-1, -1) if the stop is not on view; otherwise it is the fallback when no trial
    // point below succeeds.
    Vector2 centre(-1, -1);
    ScreenOf(cell, centre);
    engine::Camera* cam = engine::Camera::main();
    if (cell >= kRecycle || !cam) return centre;
    // The carried squad is left out of the test: its figure is moved along with the cursor and
    // would otherwise answer for the cells it is held over.
    const AllyController* carried = mCarrying ? mBattle.dragAlly() : nullptr;
    // What a finger at a point would take: the nearest figure drawn there, else the cell of the ground.
    auto takes = [&](Vector2 p) {
        // Figures are asked before the ground, because a tall figure can be drawn over the middle
        // of the cell behind it.
        if (AllyController* squad = ArmyGestures::SquadUnder(mBattle, AsScreen(p), carried)) return squad->Grid3dIndex;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(cam->ScreenPointToRay(AsScreen(p)), hit, 1000.0f, engine::Layers::GetMask({GlobalConstant::LayerName_Ground})) ||
            !mBattle.PosInGrid(hit.point))
            return -1;
        return mBattle.PositionToGridIndex(hit.point);
    };
    // The middle first, then spots further out in the cell.
    const Vector3 c = mBattle.GridIndexToPosition(cell);
    // Five offsets each way make 25 trial points, with the cell's middle first. The largest, 0.4
    // of the spacing, stays inside the cell, whose edge is at 0.5.
    const float steps[] = {0.0f, -0.25f, 0.25f, -0.4f, 0.4f};
    for (float dz : steps)
        for (float dx : steps) {
            const Vector3 s = cam->WorldToScreenPoint(c + Vector3(dx, 0, dz) * KnightGrid::kCellSpacing);
            if (s.z > 0 && takes(Vector2(s.x, s.y)) == cell) return Vector2(s.x, s.y);
        }
    return centre;
}

bool GridCursor::Usable(int cell) const {
    if (cell == kCampFloor) return mCarrying;
    // Camp units pass by number alone; whether one exists and is in view is left to ScreenOf, so
    // callers check both.
    if (cell >= kCampCells) return true;
    if (cell == kRecycle) {
        // Under the open camp's panel a finger would reach the camp, not the area.
        Vector2 p;
        return mCarrying && ScreenOf(kRecycle, p) && !(mBattle.campHeight() > 0 && p.y < mBattle.campHeight());
    }
    return cell >= 0 && cell < KnightGrid::kCellCount && !BattleSupport::Player().IsLock(cell);
}

bool GridCursor::FocusAvailable() {
    if (mBattle.battleBegun() || mBattle.closeMergeTouch() || !BattleController::IsDragActivated() || !mBattle.isReady()) return false;
    // Available even if a panel covers the grid's middle, since losing the focus would make
    // FocusLeave put the squad back in mid-move.
    if (mCarrying) return true;
    // Open to the keys when it is open to a finger: no panel or dim in front of the grid's middle.
    Vector2 middle;
    // 25 / 2 = 12, the middle number of cells 0 to 24.
    return ScreenOf(KnightGrid::kCellCount / 2, middle) && !engine::EventSystem::IsScreenPointOverUI(middle);
}

Rect GridCursor::FocusArea() {
    Rect all{};
    bool any = false;
    for (int i = 0; i < KnightGrid::kCellCount; ++i) {
        if (!Usable(i)) continue;
        const Vector3 c = mBattle.GridIndexToPosition(i);
        const float h = KnightGrid::kCellSpacing * 0.5f;
        const Vector3 corners[4] = {c + Vector3(-h, 0, -h), c + Vector3(h, 0, -h), c + Vector3(h, 0, h), c + Vector3(-h, 0, h)};
        Rect r;
        if (!ScreenBounds(corners, 4, r)) continue;
        // The first box replaces the empty one. Joined to it instead, the area would always reach
        // to the screen's origin.
        if (!any) all = r;
        const float x0 = std::min(all.xMin(), r.xMin()), y0 = std::min(all.yMin(), r.yMin());
        const float x1 = std::max(all.xMax(), r.xMax()), y1 = std::max(all.yMax(), r.yMax());
        all = {x0, y0, x1 - x0, y1 - y0};
        any = true;
    }
    // The open camp's units belong to it too.
    for (int i = kCampCells; i < StopCount(); ++i) {
        Vector2 p;
        if (!ScreenOf(i, p)) continue;
        // Units are added as bare points, so the area reaches their middles and not their outer
        // edges.
        if (!any) all = {p.x, p.y, 0, 0};
        const float x0 = std::min(all.xMin(), p.x), y0 = std::min(all.yMin(), p.y);
        const float x1 = std::max(all.xMax(), p.x), y1 = std::max(all.yMax(), p.y);
        all = {x0, y0, x1 - x0, y1 - y0};
        any = true;
    }
    return all;
}

void GridCursor::FocusEnter(Vector2 at) {
    const Vector2 from = at;
    // The usable cell nearest to where the focus comes from.
    int best = -1;
    float bestDistance = 0;
    // On equal distances the lower number stays. With no usable stop on view mCell becomes -1, and
    // FocusMove and FocusSubmit then do nothing.
    for (int i = 0; i < StopCount(); ++i) {
        Vector2 p;
        if (!Usable(i) || !ScreenOf(i, p)) continue;
        const float d = glm::length(p - from);
        if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    mCell = best;
}

void GridCursor::FocusLeave() {
    Cancel();
    mCell = -1;
}

int GridCursor::StopToward(Vector2 from, Vector2 dir, int except) const {
    // Straight ahead before aside, as the focus ring's buttons.
    int best = -1;
    float bestScore = 0;
    for (int i = 0; i < StopCount(); ++i) {
        Vector2 p;
        if (i == except || !Usable(i) || !ScreenOf(i, p)) continue;
        const Vector2 d = p - from;
        const float along = d.x * dir.x + d.y * dir.y;
        // Skips stops that are level with the start or behind it; the one-pixel margin absorbs
        // rounding in the projection.
        if (along <= 1.0f) continue;
        // Sideways distance counts double, with `dir` taken as a unit vector. Going right, a stop
        // at (100, 0) scores 100 and one at (60, 30) scores 60 + 2 * 30 = 120, so the one straight
        // ahead wins although it is further away.
        const float score = along + 2.0f * std::abs(d.x * dir.y - d.y * dir.x);
        if (best < 0 || score < bestScore) best = i, bestScore = score;
    }
    return best;
}

bool GridCursor::FocusStopToward(Vector2 from, Vector2 dir, Vector2& at) {
    // The starting point lies outside the cursor's own stops, so -1 is passed to exclude none.
    const int stop = StopToward(from, dir, -1);
    return stop >= 0 && ScreenOf(stop, at);
}

bool GridCursor::FocusMove(Vector2 dir) {
    Vector2 from;
    if (mCell < 0 || !ScreenOf(mCell, from)) return false;
    const int best = StopToward(from, dir, mCell);
    // A carried squad stays on the grid: nothing further that way keeps the cursor where it is.
    if (best < 0) return mCarrying;
    mCell = best;
    Vector2 p;
    // Each step is played as a drag to the new cell, so the battle sees the same movement a finger
    // would make.
    if (mCarrying && ScreenOf(mCell, p)) mBattle.OnDraging(AsScreen(TouchPointOf(mCell)));
    return true;
}

void GridCursor::FocusSubmit() {
    Vector2 p;
    if (mCell < 0 || !ScreenOf(mCell, p)) return;
    if (mCarrying) {
        Drop(mCell);
        return;
    }
    if (mCell >= kCampCells) {  // a unit of the camp, lifted as a finger lifts it
        const Vector2 at = TouchPointOf(mCell);
        mBattle.OnDragStart(AsScreen(at));
        // OnDragStart's result is read back from the battle: with no dragged unit the lift was
        // refused and no carry may begin.
        if (!mBattle.dragUIArmy()) return;
        BeginCarry(at);
        return;
    }
    // On the recycle area there is no squad to lift, so Enter with nothing carried does nothing.
    AllyController* cell = mCell < KnightGrid::kCellCount ? mBattle.AllyCell(mCell) : nullptr;
    if (!cell || cell->IsEmpty()) return;
    const Vector2 at = TouchPointOf(mCell);
    mBattle.OnDragStart(AsScreen(at));
    if (mBattle.dragAlly() != cell) {  // refused (the fight has begun), or another squad taken: put back
        if (mBattle.dragAlly()) mBattle.OnDragEnd(AsScreen(at));
        return;
    }
    BeginCarry(at);
}

void GridCursor::BeginCarry(Vector2 at) {
    mCarrying = true;
    // Drop compares its target with mFrom to tell a put-back from a move, and uses mLiftedAt for
    // the put-back.
    mFrom = mCell;
    mLiftedAt = at;
    // While something is carried the back key puts it back, before any panel or the pause hears it.
    mBackKey = engine::BackKey::Add([this] {
        Cancel();
        return true;
    });
}

void GridCursor::Drop(int cell) {
    Vector2 p;
    if (!mCarrying) return;
    // Put back: the very point it was lifted at (a tap), else the cell's own.
    if (cell == mFrom) p = mLiftedAt;
    else if (ScreenOf(cell, p)) p = TouchPointOf(cell);
    else p = mLiftedAt;
    // The order matters. TouchPointOf leaves the carried squad's figure aside only while mCarrying
    // is set, so the point is found first. The flag is then cleared before the drag calls, so a
    // Cancel they might lead to finds nothing to drop a second time.
    mCarrying = false;
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    // As a finger: there first, then lifted.
    mBattle.OnDraging(AsScreen(p));
    mBattle.OnDragEnd(AsScreen(p));
    // Sold or stored: the cursor goes back to the cell the squad left.
    if (cell == kRecycle || cell == kCampFloor) mCell = mFrom;
    // Reset last, because the line above may still need it.
    mFrom = -1;
}

void GridCursor::Cancel() {
    if (mCarrying) Drop(mFrom);
    // Both stops are usable only while carrying, and putting the squad back does not move the
    // cursor off them, so it would be left on a stop that Usable refuses.
    if (mCell == kRecycle || mCell == kCampFloor) mCell = -1;
}

Rect GridCursor::FocusRect() {
    Rect r{};
    if (mCell >= kCampFloor) {
        Vector2 p;
        if (ScreenOf(mCell, p)) {
            // Half the side of the frame in pixels: 24 by 24 on the bare spot, 80 by 80 for a unit
            // whose own rectangle cannot be read.
            const float h = mCell == kCampFloor ? 12.0f : 40.0f;
            if (mCell >= kCampCells) {
                CampController* camp = OpenCamp();
                const size_t i = static_cast<size_t>(mCell - kCampCells);
                if (CampSoldierCellController* c = camp && i < camp->cells().size() ? camp->cells()[i].Get() : nullptr)
                    if (auto* rt = c->GetComponent<engine::RectTransform>()) {
                        Vector3 w[4];
                        rt->GetWorldCorners(w);
                        // Minimum and absolute value keep the size positive even if the corners
                        // come in reverse order.
                        return {std::min(w[0].x, w[2].x), std::min(w[0].y, w[2].y), std::abs(w[2].x - w[0].x), std::abs(w[2].y - w[0].y)};
                    }
            }
            r = {p.x - h, p.y - h, 2 * h, 2 * h};
        }
        return r;
    }
    if (mCell == kRecycle) {
        if (engine::GameObject* area = mBattle.RecycleArea()) {
            const Vector3 c = area->transform().position();
            const float hx = KnightGrid::kRecycleHalfX, hz = KnightGrid::kRecycleHalfZ;
            const Vector3 corners[4] = {c + Vector3(-hx, 0, -hz), c + Vector3(hx, 0, -hz), c + Vector3(hx, 0, hz), c + Vector3(-hx, 0, hz)};
            // If a corner is behind the camera, r keeps its empty value and so no frame is given.
            ScreenBounds(corners, 4, r);
        }
        return r;
    }
    if (mCell < 0) return r;
    const Vector3 c = mBattle.GridIndexToPosition(mCell);
    // 0.45 and not half the spacing: the frame covers 90% of the cell's width, so it stays clear
    // of the neighbouring cells.
    const float h = KnightGrid::kCellSpacing * 0.45f;
    const Vector3 corners[4] = {c + Vector3(-h, 0, -h), c + Vector3(h, 0, -h), c + Vector3(h, 0, h), c + Vector3(-h, 0, h)};
    ScreenBounds(corners, 4, r);
    return r;
}

// One cell of the camp panel: a stored unit's portrait, kind badge and stars, and its merge operations.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Graphic.h"

#include <cstdint>
#include <vector>

class CampController;
class KnightArmyDefine;

/// A shown cell's GridIndex is the index of its unit's entry in the saved camp list as the list is
/// now: the panel rebuilds every cell after each change that re-sorts the list. The panel's
/// dragged copy is a cell too, carrying the unit under the finger (Grid3DIndex: the knight grid
/// cell it came from, −1 for a unit from the camp).
class CampSoldierCellController : public engine::Behaviour {
    ENGINE_COMPONENT(CampSoldierCellController)
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> headKind;
    engine::Ref<engine::GameObject> allStar1_5;
    std::vector<engine::Ref<engine::GameObject>> star1_5;
    engine::Ref<engine::GameObject> star6;
    engine::Ref<engine::GameObject> star7;
    engine::Ref<engine::GameObject> star8;

    static void Fields(engine::FieldList<CampSoldierCellController>& f) {
        f.Add("icon", &CampSoldierCellController::icon, "portrait image")
            .Add("headKind", &CampSoldierCellController::headKind, "kind badge image")
            .Add("allStar1_5", &CampSoldierCellController::allStar1_5, "group of the five small stars")
            .Add("star1_5", &CampSoldierCellController::star1_5, "the five small stars, first to fifth")
            .Add("star6", &CampSoldierCellController::star6, "badge of level 6")
            .Add("star7", &CampSoldierCellController::star7, "badge of level 7")
            .Add("star8", &CampSoldierCellController::star8, "badge of level 8");
    }

    /// Index of the cell's entry in the saved camp list; −1 when unset.
    int GridIndex = -1;
    /// For the dragged copy: the knight grid index its unit came from; −1 otherwise.
    int Grid3DIndex = -1;

    CampSoldierCellController() = default;
    CampSoldierCellController(const CampSoldierCellController& o) = default;

    /// Shows a unit: portrait, kind badge and stars; remembers panel, record and entry index.
    void SetData(CampController* camp, const KnightArmyDefine* knight, int index);
    /// Hides every star, then shows the five-star group with `level` stars lit (1..5) or the one
    /// badge of level 6, 7 or 8; nothing above 8.
    void ShowStar(int level);
    int64_t KnightID() const;
    const KnightArmyDefine* knight() const { return mKnight; }
    CampController* camp() const { return mCampCtrl.Get(); }

    /// A drag starts on this cell: the portrait fades to half, the panel's copy takes this cell's
    /// unit and entry and is placed over it. Returns the copy (nullptr without a panel).
    CampSoldierCellController* GetTempCell();
    /// Places the cell under a screen point. Nothing while it has no panel.
    void MoveTo(const engine::Vector3& screen);
    /// Merges unit `id` dragged from camp entry `sourceIndex` (−1: from the knight grid) onto this
    /// cell's unit. Refused (false, nothing changes) when the source is this cell, the unit differs,
    /// or the unit has no next level.
    bool UpdateCampSoldier(int64_t id, int sourceIndex);
    /// This cell takes field unit `id` (source −1) in place of its own; false when the source is this
    /// cell. The caller puts the former unit on the field.
    bool ReplaceCampSoldier(int64_t id, int sourceIndex);
    /// Ends the copy's gesture: the source cell regains full opacity; the copy forgets everything
    /// and hides.
    void ClearTempInfo();
    /// Portrait opacity (the source of a drag is shown at half).
    void SetIconAlpha(float a);

private:
    engine::Ref<CampController> mCampCtrl;
    const KnightArmyDefine* mKnight = nullptr;
};

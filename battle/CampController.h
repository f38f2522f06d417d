// The camp panel: the player's reserve of units below the battle screen, sorted, merged and dragged.
#pragma once

#include "platform/Component.h"
#include "platform/EventSubscriptions.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <string>
#include <vector>

class CampSoldierCellController;
class KnightArmyDefine;

/// Slides up from below the screen when the camp button is pressed and shows one cell per stored
/// unit. Its contents are the saved camp list; every change is saved at once and the shown cells
/// are rebuilt after every change that re-sorts the list.
class CampController : public engine::Behaviour {
    ENGINE_COMPONENT(CampController)
public:
    engine::Ref<engine::Canvas> c;
    /// Marker at the panel's top edge: touches below it are on the panel.
    engine::Ref<engine::GameObject> line;
    engine::Ref<engine::Button> sortBtn;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> combineBtn;
    engine::Ref<engine::GameObject> sortByKind;
    engine::Ref<engine::GameObject> sortByStar;
    engine::Ref<engine::GameObject> soldierGrid;
    /// Resource path of the cell template.
    std::string cellPrefab = "Prefabs/UI/CampSoldierCell";
    engine::Ref<CampSoldierCellController> tempCell;
    /// Rise of the panel, canvas units, and its time, seconds.
    float moveUpY = 560.0f;
    float moveTime = 0.3f;

    static void Fields(engine::FieldList<CampController>& f) {
        f.Add("c", &CampController::c, "the screen's canvas")
            .Add("line", &CampController::line, "marker at the panel's top edge")
            .Add("sortBtn", &CampController::sortBtn, "sort button")
            .Add("closeBtn", &CampController::closeBtn, "close button")
            .Add("combineBtn", &CampController::combineBtn, "merge-all button")
            .Add("sortByKind", &CampController::sortByKind, "sort button face: by kind next")
            .Add("sortByStar", &CampController::sortByStar, "sort button face: by stars next")
            .Add("soldierGrid", &CampController::soldierGrid, "layout parent of the cells")
            .Add("cellPrefab", &CampController::cellPrefab, "resource path of the cell template")
            .Add("tempCell", &CampController::tempCell, "the dragged copy")
            .Add("moveUpY", &CampController::moveUpY, "rise of the panel, canvas units")
            .Add("moveTime", &CampController::moveTime, "seconds of the rise and the fall");
    }

    CampController() = default;

    void MoveUp();
    void OnClickCloseBtn();
    void OnClickSortBtn();
    void OnclickCombineBtn();
    /// Destroys every shown cell and builds them from the saved list.
    void ResetGrid();
    void ShowCampSoldier();

    // Reactions to the gestures.
    void ShowTempCell(int64_t soldierID, engine::Vector2 screenPos, int32_t grid3dIndex, int32_t campIndex);
    void CreateCampSoldier(int64_t soldierID);
    void DeleteCampSoldier();
    void RecoverCampSoldier();
    void ReplaceCampSoldier(int64_t soldierID);

    /// The panel is up (or on its way up).
    bool isOpen() const { return mOpen; }
    const std::vector<engine::Ref<CampSoldierCellController>>& cells() const { return mCellList; }
    /// The shown cell of entry `index`, or nullptr.
    CampSoldierCellController* CellOfEntry(int index) const;
    /// Screen Y of the panel's top edge.
    float LineScreenY() const;

    /// Index of the saved entry that holds unit `id`: `hint` when it does, else the first that does;
    /// −1 when none does. Entries holding the same unit are interchangeable.
    static int EntryFor(int hint, int64_t id);
    /// Saves the player record and rebuilds the cells: one change of the saved list.
    void Saved();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RegisterListeners();
    void RemoveListeners();
    void ShowSortFaces();
    void RemoveCellOfEntry(int index);
    void Slide(float dy, bool hideAtEnd);

    engine::Ref<engine::RectTransform> mRectTrans;
    std::vector<engine::Ref<CampSoldierCellController>> mCellList;
    engine::EventSubscriptions mEvents;
    bool mOpen = false;
    int mBackKey = 0;
    engine::TweenPtr mSlide;
};

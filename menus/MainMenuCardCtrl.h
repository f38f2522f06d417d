// The Troops tab: every unit card of the collection in one scrolling list, the owned ones first,
// then those not owned yet (greyed), with the owned count.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

class GlobalConfig;
class KnightArmyDefine;
class PlayerConfig;
class TableData;

class MainMenuCardCtrl final : public engine::Behaviour {
    ENGINE_COMPONENT(MainMenuCardCtrl)
public:
    static constexpr const char* kCardItem = "Prefabs/UI/CardItem";

    engine::Ref<engine::RectTransform> mainContent;
    engine::Ref<engine::GridLayoutGroup> acquireCardContent;
    engine::Ref<engine::RectTransform> notAcqCardContentParent;
    engine::Ref<engine::GridLayoutGroup> notAcquireCardContent;
    engine::Ref<engine::Text> playArmyCount;
    /// Resource path of the card template (`goCard`).
    std::string cardTemplate = kCardItem;
    /// Room added below both grids, canvas units: the section headers and the end of the list.
    float contentMargin = 200;

    std::vector<const KnightArmyDefine*> acquireCard, notAcquireCard;
    const engine::GameObject* goCard = nullptr;

    static void Fields(engine::FieldList<MainMenuCardCtrl>& f) {
        f.Add("mainContent", &MainMenuCardCtrl::mainContent, "the scrolling content")
            .Add("acquireCardContent", &MainMenuCardCtrl::acquireCardContent, "grid of the owned cards")
            .Add("notAcqCardContentParent", &MainMenuCardCtrl::notAcqCardContentParent, "holder of the grid of cards not owned yet")
            .Add("notAcquireCardContent", &MainMenuCardCtrl::notAcquireCardContent, "grid of the cards not owned yet")
            .Add("playArmyCount", &MainMenuCardCtrl::playArmyCount, "owned count and total, \"{0}/{1}\"")
            .Add("cardTemplate", &MainMenuCardCtrl::cardTemplate, "resource path of one card")
            .Add("contentMargin", &MainMenuCardCtrl::contentMargin, "room below both grids, canvas units");
    }

    /// A unit is the player's when its card was ever unlocked, or when it has ever stood on the
    /// formation or in the camp: a level once owned stays recruited after it was merged into the
    /// next one, sold or swapped away (merged units are never added to the unlocked cards).
    static bool IsOwned(int64_t armyId, const PlayerConfig& player, const GlobalConfig& global);
    /// The displayed rows (DisplayOrder not 0) by DisplayOrder, in table order within one value,
    /// split into owned and not owned. False when no row is displayed.
    static bool SplitCards(const TableData& tables, const PlayerConfig& player, const GlobalConfig& global,
                           std::vector<const KnightArmyDefine*>& acquire, std::vector<const KnightArmyDefine*>& notAcquire);
    /// Height of a grid of `row` rows: 0 for none, else (row - 1) x cardHight + the grid's vertical
    /// spacing and top margin.
    static float GetContentHeight(int row, float cardHight, const engine::GridLayoutGroup* grid);

    /// Rebuilds the panel from the save: the lists, then the cards and the content's size.
    void OnInit();
    bool OnInitDisPlayData();
    void SetContentPostion();
    void CreatCardItem(const std::vector<const KnightArmyDefine*>& list, engine::Transform* parent, bool isAcquired);

protected:
    void Start() override;
    void OnDestroy() override;
};

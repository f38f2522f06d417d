// The collection of the Troops tab.
#include "menus/MainMenuCardCtrl.h"

#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "foundation/Utils.h"
#include "menus/CardItem.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

// Fills the Troops tab from the save and the unit table. Start loads the card template and calls
// OnInit, which empties both grids, lets SplitCards sort the displayed rows into owned and not
// owned, and then sizes the scrolling content and makes the cards. The two lists hold plain
// pointers to rows that the table data owns, so they are usable only while those tables stay
// loaded. The static helpers take all they need as arguments and leave the save untouched.
bool MainMenuCardCtrl::IsOwned(int64_t armyId, const PlayerConfig& player, const GlobalConfig& global) {
    if (armyId <= 0) return false;
    if (global.IsOwnCard(armyId) || player.WasRecruited(armyId)) return true;
    for (const auto& c : player.armyCells)
        if (c.armyID == armyId) return true;
    for (const auto& c : player.campCells)
        if (c.armyID == armyId) return true;
    return false;
}

bool MainMenuCardCtrl::SplitCards(const TableData& tables, const PlayerConfig& player, const GlobalConfig& global,
                                  std::vector<const KnightArmyDefine*>& acquire, std::vector<const KnightArmyDefine*>& notAcquire) {
    // Cleared before the early return, so a false result leaves both lists empty rather than
    // holding the last split.
    acquire.clear();
    notAcquire.clear();
    std::vector<const KnightArmyDefine*> shown;
    for (const auto& row : tables.KnightArmy)
        if (row && row->DisplayOrder != 0) shown.push_back(row.get());
    if (shown.empty()) return false;
    // One family's levels share their order value: they stay in table order, level by level.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const KnightArmyDefine* a, const KnightArmyDefine* b) { return a->DisplayOrder < b->DisplayOrder; });
    // The split runs over the sorted list, so both halves keep the display order without a second
    // sort.
    for (const KnightArmyDefine* row : shown) (IsOwned(row->ID, player, global) ? acquire : notAcquire).push_back(row);
    return true;
}

// A missing grid counts as no spacing and no top margin. With 3 rows, a card height of 300,
// spacing 20 and top 10 the result is 2 x 300 + 20 + 10 = 630.
float MainMenuCardCtrl::GetContentHeight(int row, float cardHight, const engine::GridLayoutGroup* grid) {
    if (row <= 0) return 0;
    const float spacing = grid ? grid->cellSpacing.y : 0;
    const float top = grid ? grid->padding.z : 0;  // padding is left, right, top, bottom
    return static_cast<float>(row - 1) * cardHight + spacing + top;
}

void MainMenuCardCtrl::Start() {
    // Must come before OnInit: without the template SetContentPostion gives up, and only the lists
    // and the count get filled.
    goCard = engine::Resources::LoadTemplate(cardTemplate);
    OnInit();
}

void MainMenuCardCtrl::OnDestroy() {
    acquireCard.clear();
    notAcquireCard.clear();
}

void MainMenuCardCtrl::OnInit() {
    for (engine::GridLayoutGroup* grid : {acquireCardContent.Get(), notAcquireCardContent.Get()}) {
        if (!grid) continue;
        for (engine::Transform* child : grid->transform().children()) engine::GameObject::Destroy(child->gameObject());
    }
    // With no row to display the old cards are already gone, and the count label keeps its former
    // text.
    if (!OnInitDisPlayData()) return;
    SetContentPostion();
}

bool MainMenuCardCtrl::OnInitDisPlayData() {
    const SaveManager& save = SaveManager::Instance();
    if (!SplitCards(DataManager::Instance().csvData, save.playerConfig, save.globalConfig, acquireCard, notAcquireCard)) {
        engine::Log::Error("can not get playerArmy card data");
        return false;
    }
    // With 7 owned and 13 missing cards this reads "7/20".
    if (engine::Text* t = playArmyCount.Get()) t->text = fmt::format("{0}/{1}", acquireCard.size(), acquireCard.size() + notAcquireCard.size());
    return true;
}

void MainMenuCardCtrl::SetContentPostion() {
    if (!goCard) {
        engine::Log::Error("menu: the card template {} is missing", cardTemplate);
        return;
    }
    // The card's first child spans one row of the grid with its gap.
    float h = 0;
    if (goCard->transform().childCount() > 0)
        if (auto* r = goCard->transform().GetChild(0)->gameObject()->GetComponent<engine::RectTransform>()) h = r->rect().height;
    // Rounds up to full rows of three: 6 cards give 8 / 3 = 2 rows, 7 give 9 / 3 = 3. The 3 has to
    // match the columns the grids are laid out with.
    const auto rows = [](size_t n) { return static_cast<int>((n + 2) / 3); };
    const float a = acquireCard.empty() ? 0 : GetContentHeight(rows(acquireCard.size()), h, acquireCardContent.Get());
    const float b = notAcquireCard.empty() ? 0 : GetContentHeight(rows(notAcquireCard.size()), h, notAcquireCardContent.Get());
    if (engine::RectTransform* content = mainContent.Get()) content->sizeDelta = {content->rect().width, a + b + contentMargin};
    if (engine::RectTransform* holder = notAcqCardContentParent.Get()) {
        // Moves the second section down by the height of the first; with no owned card a is 0 and
        // it starts at the top.
        holder->transform().setLocalPosition({0, -a, 0});
        // The holder's own header goes away with the last card to show.
        holder->gameObject()->SetActive(!notAcquireCard.empty());
    }
    if (auto* grid = acquireCardContent.Get()) CreatCardItem(acquireCard, &grid->transform(), true);
    if (auto* grid = notAcquireCardContent.Get()) CreatCardItem(notAcquireCard, &grid->transform(), false);
}

void MainMenuCardCtrl::CreatCardItem(const std::vector<const KnightArmyDefine*>& list, engine::Transform* parent, bool isAcquired) {
    for (const KnightArmyDefine* row : list) {
        engine::GameObject* go = tolvane::Utils::CreateGameObject(goCard, parent);
        CardItem* card = go ? go->GetComponent<CardItem>() : nullptr;
        if (!card) {
            // Stops at the first failure, since the remaining cards would come from the same
            // template.
            engine::Log::Error("menu: the card template {} has no CardItem", cardTemplate);
            return;
        }
        card->SetCardInfo(*row, isAcquired);
    }
}

/*
 * Shows a row of stars below each squad on the formation grid, as many as the unit's quality
 * level. LateUpdate goes through the cells each frame, takes the squad from the battle, and works
 * out the star count and the screen point. RowAt builds a cell's row the first time it is needed,
 * and ShowRow lays it out again only when the count differs from the one kept in `shown`. StarsAt
 * and StarsScreenAt report what the last pass stored.
 */
#include "battle/GridStarsView.h"

#include "battle/AllyController.h"
#include "battle/BattleController.h"
#include "battle/BattleSupport.h"
#include "data/KnightArmyDefine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

using engine::GameObject;
using engine::Vector2;

namespace {
// Both the number of images built per row and the upper limit of the count, so a row has an image
// for each star asked for.
constexpr int kMostStars = 8;
}  // namespace

int GridStarsView::StarsAt(int index) const {
    return index >= 0 && index < static_cast<int>(mRows.size()) ? mRows[static_cast<size_t>(index)].shown : 0;
}

Vector2 GridStarsView::StarsScreenAt(int index) const {
    return index >= 0 && index < static_cast<int>(mRows.size()) ? mRows[static_cast<size_t>(index)].screen : Vector2(0, 0);
}

GridStarsView::Row& GridStarsView::RowAt(int index) {
    Row& row = mRows[static_cast<size_t>(index)];
    // Rebuilt if the row's object has been destroyed; the old star references are cleared below
    // for that case.
    if (row.root.Get()) return row;
    GameObject* go = GameObject::Create("Stars" + std::to_string(index), &transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.5f, 0.5f);
    rt->sizeDelta = Vector2(kStarSize * kMostStars, kStarSize);
    row.root = rt;
    row.stars.clear();
    for (int k = 0; k < kMostStars; ++k) {
        GameObject* s = GameObject::Create("Star", &go->transform());
        auto* srt = s->AddComponent<engine::RectTransform>();
        srt->anchorMin = srt->anchorMax = srt->pivot = Vector2(0.5f, 0.5f);
        auto* img = s->AddComponent<engine::Image>();
        // Otherwise the stars could count as UI under the finger and keep touches from the grid.
        img->raycastTarget = false;
        img->setSprite("UI/UiAtlas:star");
        row.stars.emplace_back(img);
    }
    // Matches no real count, so the next ShowRow is sure to lay the new stars out.
    row.shown = -1;
    return row;
}

void GridStarsView::ShowRow(Row& row, int stars) {
    engine::RectTransform* rt = row.root.Get();
    if (!rt) return;
    // Done before the early return, so visibility is set even when the count is unchanged.
    rt->gameObject()->SetActive(stars > 0);
    if (stars == row.shown) return;
    const float size = stars > 5 ? kSmallStarSize : kStarSize;
    for (int k = 0; k < static_cast<int>(row.stars.size()); ++k) {
        engine::Image* img = row.stars[static_cast<size_t>(k)].Get();
        if (!img) continue;
        img->gameObject()->SetActive(k < stars);
        if (auto* srt = img->GetComponent<engine::RectTransform>()) {
            srt->sizeDelta = Vector2(size, size);
            // Centres the row on its root: three stars sit at -1, 0 and 1 times the size, four at
            // -1.5, -0.5, 0.5 and 1.5.
            srt->setAnchoredPosition(Vector2((static_cast<float>(k) - (stars - 1) * 0.5f) * size, 0));
        }
    }
    row.shown = stars;
}

void GridStarsView::LateUpdate() {
    GameObject* go = GameObject::Find("Battle");
    const BattleController* battle = go ? go->GetComponent<BattleController>() : nullptr;
    const engine::Camera* cam = engine::Camera::main();
    const engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    // Only while the army is placed: from the battle button on (the fight and after it, when the fallen
    // squads' cells still hold the formation for the next battle) the stars would float over the field.
    const bool placing = battle && battle->isReady() && !battle->battleBegun() && !battle->IsFightStarted() && cam && canvas;
    // The lower limit keeps the division below from dividing by zero.
    const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
    const Vector2 half(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
    for (int i = 0; i < static_cast<int>(mRows.size()); ++i) {
        const AllyController* cell = placing ? battle->AllyCell(i) : nullptr;
        const KnightArmyDefine* unit = cell && !cell->IsEmpty() && cell->gameObject()->activeInHierarchy() ? BattleSupport::KnightArmy(cell->soldierID) : nullptr;
        // A unit shows at least one star: quality 0 gives 1, quality 12 gives 8.
        int stars = unit ? std::clamp(unit->QualityLv, 1, kMostStars) : 0;
        // Cells without stars use their entry as it is, so no objects are made for them.
        Row& row = stars > 0 ? RowAt(i) : mRows[static_cast<size_t>(i)];
        if (stars > 0) {
            const engine::Vector3 p = cam->WorldToScreenPoint(cell->transform().position());
            if (p.z <= 0) stars = 0;
            row.screen = Vector2(p.x, p.y - kBelowFeet);
            // The anchor is the middle, so half the screen is taken off before pixels become
            // canvas units. On a screen 1080 wide at scale 2, x = 740 gives (740 - 540) / 2 = 100.
            if (engine::RectTransform* rt = row.root.Get()) rt->setAnchoredPosition((row.screen - half) / scale);
        }
        ShowRow(row, stars);
        // ShowRow returns early for a row that was not built, so its count is set here for
        // StarsAt.
        if (!row.root.Get()) row.shown = 0;
    }
}

// The level of every squad standing on the formation grid: a row of stars under its feet, as the camp shows it.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <array>
#include <vector>

/// Lives on the battle screen's canvas, under its bars and panels. Before the fight each squad on the
/// grid (lifted or not) carries its stars, so a player reads levels without dragging; during the fight
/// and on empty cells there are none. Takes no touches.
class GridStarsView : public engine::Behaviour {
    ENGINE_COMPONENT(GridStarsView)
public:
    /// Canvas units of one star, and of one star for levels above five (up to eight in a row).
    static constexpr float kStarSize = 24.0f;
    static constexpr float kSmallStarSize = 17.0f;
    /// Screen pixels between a squad's feet and its stars.
    static constexpr float kBelowFeet = 16.0f;

    static void Fields(engine::FieldList<GridStarsView>&) {}

    /// Stars shown under grid cell `index` now (0: none).
    int StarsAt(int index) const;
    /// Middle of the stars under cell `index`, screen pixels (meaningful when StarsAt > 0).
    engine::Vector2 StarsScreenAt(int index) const;

protected:
    void LateUpdate() override;

private:
    struct Row {
        engine::Ref<engine::RectTransform> root;
        std::vector<engine::Ref<engine::Image>> stars;
        int shown = 0;
        engine::Vector2 screen{0, 0};
    };
    Row& RowAt(int index);
    void ShowRow(Row& row, int stars);

    std::array<Row, 25> mRows{};
};

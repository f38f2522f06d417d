// Row, column and grid placement.
#include "platform/ui/LayoutGroup.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Places the active children in a row, column or grid by rewriting their anchors, size and
// position. Each ApplyLayout takes the padding off the group's own rectangle, measures the block
// of children, gets the block's start from AlignOffset and passes each child's top left corner to
// Place. PreferredSize measures the same children without moving them. The child list is collected
// anew on each call, and y grows downward until Place flips its sign.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* c : transform().children())
        if (c->gameObject()->activeSelf())
            if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

void LayoutGroup::Place(RectTransform* child, float x, float y, float w, float h) {
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the exact
    // size. The anchors must be set before setAnchoredPosition, which turns the position into a
    // transform position through them. For y 10, h 40 and pivot.y 0.5 the anchored y is -30.
    child->anchorMin = child->anchorMax = Vector2(0, 1);
    child->sizeDelta = Vector2(w, h);
    // The parent's top left is the anchor point; the pivot sits inside the child's rectangle.
    child->setAnchoredPosition(Vector2(x + child->pivot.x * w, -(y + (1.0f - child->pivot.y) * h)));
}

Vector2 LayoutGroup::AlignOffset(float contentW, float contentH, float blockW, float blockH) const {
    // The alignment value splits into a column and a row of 0, 1 or 2, which take none, half or
    // all of the free space. Value 5 gives column 2, row 1: a 200 wide block in 300 starts at 100.
    // A block larger than the content gives negative offsets.
    const int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
    return {(contentW - blockW) * 0.5f * static_cast<float>(col), (contentH - blockH) * 0.5f * static_cast<float>(row)};
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto kids = LayoutChildren();
    if (kids.empty()) return;
    const Rect r = self->rect();
    const float cw = r.width - padding.x - padding.y, ch = r.height - padding.z - padding.w;
    const float along = mVertical ? ch : cw, across = mVertical ? cw : ch;
    std::vector<Vector2> sizes;
    // The early return on an empty list matters here: size() is unsigned, and 0 - 1 would wrap to
    // a huge count.
    float total = spacing * static_cast<float>(kids.size() - 1);
    for (auto* k : kids) {
        Vector2 s = k->size();
        if (controlChildSize) (mVertical ? s.x : s.y) = across;
        sizes.push_back(s);
        total += mVertical ? s.y : s.x;
    }
    if (forceExpand && total < along) {
        // Three children of 80 with spacing 10 take 260; in a length of 320 each gets 20 more and
        // the row is exactly full. Setting total to along then makes the offset along the axis
        // zero.
        const float extra = (along - total) / static_cast<float>(kids.size());
        for (auto& s : sizes) (mVertical ? s.y : s.x) += extra;
        total = along;
    }
    float blockAcross = 0;
    for (const auto& s : sizes) blockAcross = std::max(blockAcross, mVertical ? s.x : s.y);
    const Vector2 off = mVertical ? AlignOffset(cw, ch, blockAcross, total) : AlignOffset(cw, ch, total, blockAcross);
    float pos = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        const Vector2 s = sizes[i];
        // Each child is aligned across the axis on its own.
        const int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
        if (mVertical) {
            const float x = padding.x + (cw - s.x) * 0.5f * static_cast<float>(col);
            Place(kids[i], x, padding.z + off.y + pos, s.x, s.y);
            pos += s.y + spacing;
        } else {
            const float y = padding.z + (ch - s.y) * 0.5f * static_cast<float>(row);
            Place(kids[i], padding.x + off.x + pos, y, s.x, s.y);
            pos += s.x + spacing;
        }
    }
}

void GridLayoutGroup::ApplyLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto kids = LayoutChildren();
    if (kids.empty()) return;
    const Rect r = self->rect();
    const float cw = r.width - padding.x - padding.y, ch = r.height - padding.z - padding.w;
    const int cols = Columns(cw);
    const int n = static_cast<int>(kids.size());
    // Rows round up: 7 children in 3 columns give 9 / 3 = 3 rows. Capping the columns at n aligns
    // a short single row by the cells it really has.
    const int usedCols = std::min(cols, n), rows = (n + cols - 1) / cols;
    const float bw = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * cellSpacing.x;
    const float bh = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * cellSpacing.y;
    const Vector2 off = AlignOffset(cw, ch, bw, bh);
    for (int i = 0; i < n; ++i) {
        const int c = i % cols, rr = i / cols;
        Place(kids[static_cast<size_t>(i)], padding.x + off.x + static_cast<float>(c) * (cellSize.x + cellSpacing.x),
              padding.z + off.y + static_cast<float>(rr) * (cellSize.y + cellSpacing.y), cellSize.x, cellSize.y);
    }
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    const auto kids = LayoutChildren();
    float along = 0, across = 0;
    for (auto* k : kids) {
        const Vector2 s = k->size();
        // Takes the children's current sizes; controlChildSize and forceExpand play no part in
        // this measure.
        along += mVertical ? s.y : s.x;
        across = std::max(across, mVertical ? s.x : s.y);
    }
    if (!kids.empty()) along += spacing * static_cast<float>(kids.size() - 1);
    const float padAlong = mVertical ? padding.z + padding.w : padding.x + padding.y;
    const float padAcross = mVertical ? padding.x + padding.y : padding.z + padding.w;
    return mVertical ? Vector2(across + padAcross, along + padAlong) : Vector2(along + padAlong, across + padAcross);
}

int GridLayoutGroup::Columns(float cw) const {
    if (constraintCount > 0) return constraintCount;
    // One gap is added to the width because n cells have only n - 1 gaps: 320 wide with cells of
    // 100 and gaps of 10 gives 330 / 110 = 3. The lower bounds prevent division by zero here and
    // in the callers.
    return std::max(1, static_cast<int>(std::floor((cw + cellSpacing.x) / std::max(cellSize.x + cellSpacing.x, 1e-3f))));
}

Vector2 GridLayoutGroup::PreferredSize() const {
    const auto kids = LayoutChildren();
    const auto* self = GetComponent<RectTransform>();
    const float cw = self ? self->rect().width - padding.x - padding.y : 0;
    const int n = static_cast<int>(kids.size());
    // At least one column is kept, so an empty grid still measures one cell wide plus padding,
    // while its height is the padding alone.
    const int cols = std::max(1, std::min(Columns(cw), std::max(n, 1)));
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    const float w = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * cellSpacing.x + padding.x + padding.y;
    const float h = rows == 0 ? padding.z + padding.w : static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * cellSpacing.y + padding.z + padding.w;
    return {w, h};
}

}  // namespace engine

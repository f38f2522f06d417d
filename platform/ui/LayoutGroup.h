// Layout groups: place the active children of an element in a row, a column or a grid.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"
#include "platform/ui/Text.h"

namespace engine {

class RectTransform;

/// Shared settings. Padding is (left, right, top, bottom) in canvas units. Children are placed
/// from the top left by their own sizes; the block as a whole is aligned by childAlignment.
/// Layout runs in the interface's layout pass, every frame, before drawing and hit tests.
class LayoutGroup : public Component {
public:
    Vector4 padding{0, 0, 0, 0};
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Places the children now.
    virtual void ApplyLayout() = 0;
    /// The size that holds the active children with the padding and spacing, canvas units.
    virtual Vector2 PreferredSize() const = 0;

protected:
    /// Active children with a rectangle, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    /// Puts a child's rectangle with its top left corner at (x, y) from the parent's top left
    /// (y grows downward), with the given size.
    static void Place(RectTransform* child, float x, float y, float w, float h);
    /// Offsets that align a block of size (w, h) inside the content area.
    Vector2 AlignOffset(float contentW, float contentH, float blockW, float blockH) const;

    template <class T>
    static void LayoutFields(FieldList<T>& f) {
        f.Add("padding", &T::padding, "left, right, top, bottom, canvas units")
            .Add("spacing", &T::spacing, "gap between children, canvas units")
            .Add("childAlignment", &T::childAlignment, "0..8: upper left ... lower right");
    }
};

/// A row (horizontal) or column. With controlChildSize the children are stretched across the
/// other axis; with forceExpand they share the free length along the axis.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    bool controlChildSize = false;
    bool forceExpand = false;
    void ApplyLayout() override;
    Vector2 PreferredSize() const override;

protected:
    bool mVertical = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() { mVertical = false; }
    static void Fields(FieldList<HorizontalLayoutGroup>& f) {
        LayoutFields(f);
        f.Add("controlChildSize", &HorizontalLayoutGroup::controlChildSize, "stretch children to the row's height")
            .Add("forceExpand", &HorizontalLayoutGroup::forceExpand, "children share the row's free width");
    }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() { mVertical = true; }
    static void Fields(FieldList<VerticalLayoutGroup>& f) {
        LayoutFields(f);
        f.Add("controlChildSize", &VerticalLayoutGroup::controlChildSize, "stretch children to the column's width")
            .Add("forceExpand", &VerticalLayoutGroup::forceExpand, "children share the column's free height");
    }
};

/// Cells of cellSize, filled row by row from the top left. constraintCount > 0 fixes the number
/// of columns; 0 fits as many columns as the width allows.
class GridLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(GridLayoutGroup)
public:
    Vector2 cellSize{100, 100};
    Vector2 cellSpacing{0, 0};
    int constraintCount = 0;

    static void Fields(FieldList<GridLayoutGroup>& f) {
        LayoutFields(f);
        f.Add("cellSize", &GridLayoutGroup::cellSize, "size of a cell, canvas units")
            .Add("cellSpacing", &GridLayoutGroup::cellSpacing, "gap between cells (x, y), canvas units")
            .Add("constraintCount", &GridLayoutGroup::constraintCount, "fixed number of columns; 0 fits the width");
    }
    void ApplyLayout() override;
    Vector2 PreferredSize() const override;

private:
    int Columns(float contentWidth) const;
};

}  // namespace engine

// An input-only graphic: hit by touches, draws nothing.
#pragma once

#include "platform/ui/Graphic.h"

namespace engine {

/// A touch target without pixels: over a 3D view, as a larger hit area of a small button, or as
/// a full-screen blocker behind a panel. Raycasts hit its rectangle; it adds no geometry.
class TouchArea : public Graphic {
    ENGINE_COMPONENT(TouchArea)
public:
    static void Fields(FieldList<TouchArea>& f) { f.Add("raycastTarget", &TouchArea::raycastTarget, "hit by touches"); }
    void Populate(UiDrawList&, const Matrix4&, const Rect&, float) override {}
};

}  // namespace engine

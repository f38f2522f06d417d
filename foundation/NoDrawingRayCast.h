// An invisible touch area: receives touches, draws nothing.
#pragma once

#include "platform/ui/TouchArea.h"

namespace tolvane {

class NoDrawingRayCast : public engine::TouchArea {
    ENGINE_COMPONENT(NoDrawingRayCast)
public:
    static void Fields(engine::FieldList<NoDrawingRayCast>& f) { f.Add("raycastTarget", &NoDrawingRayCast::raycastTarget, "hit by touches"); }
};

}  // namespace tolvane

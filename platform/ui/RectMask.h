// Rectangle masks: children drawn only inside the rectangle (a scissor), and touched only there.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"
#include "platform/ui/UiDrawList.h"

namespace engine {

/// Clips every graphic below it (not its own) to its rectangle on the screen; nested masks clip
/// to their overlap. Touches outside the rectangle do not reach the clipped children either.
/// A rotated mask clips to the screen-aligned box around it.
class RectMask final : public Component {
    ENGINE_COMPONENT(RectMask)
public:
    /// Insets of the clip from the rectangle: left, right, top, bottom, canvas units.
    Vector4 padding{0, 0, 0, 0};

    static void Fields(FieldList<RectMask>& f) { f.Add("padding", &RectMask::padding, "insets of the clip: left, right, top, bottom, canvas units"); }

    /// The clip on the screen now (whole pixels).
    UiClip ScreenClip() const;
};

}  // namespace engine

// The mask's screen rectangle.
#include "platform/ui/RectMask.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Insets the element's rectangle, carries its four corners to the screen and returns the box
// around them in whole pixels.
UiClip RectMask::ScreenClip() const {
    UiClip c;
    c.enabled = true;
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) return c;
    Rect r = rt->rect();
    r.x += padding.x;
    r.width -= padding.x + padding.y;
    r.y += padding.w;
    r.height -= padding.z + padding.w;
    const Matrix4 m = transform().localToWorldMatrix();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vector2 p : {r.min(), Vector2(r.xMin(), r.yMax()), r.max(), Vector2(r.xMax(), r.yMin())}) {
        const Vector4 w = m * Vector4(p, 0, 1);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    // Edges are rounded to the nearest pixel first and the size is taken between them: 10.4 to
    // 20.6 gives x 10 and width 11.
    c.x = static_cast<int>(std::floor(x0 + 0.5f));
    c.y = static_cast<int>(std::floor(y0 + 0.5f));
    c.width = std::max(0, static_cast<int>(std::floor(x1 + 0.5f)) - c.x);
    c.height = std::max(0, static_cast<int>(std::floor(y1 + 0.5f)) - c.y);
    return c;
}

}  // namespace engine

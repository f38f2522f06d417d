// The interface's frame work: layout, hit tests (the ray caster), touch events to handlers, drawing lists.
#pragma once

#include "platform/Math.h"
#include "platform/ui/UiDrawList.h"

#include <vector>

namespace engine {

class Component;
class GameObject;
class Graphic;
struct UiDrawList;

struct UiRaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    /// Place in the drawing order (higher: drawn later, on top).
    int depth = 0;
    Vector2 screenPosition{0, 0};
};

class RectTransform;

/// Every interface element that takes touches, from one walk of the canvases: for asking about many
/// screen points in the same frame (the layout and the walk are paid once).
struct UiHitList {
    struct Target {
        GameObject* gameObject = nullptr;
        Graphic* graphic = nullptr;
        RectTransform* rect = nullptr;
        UiClip clip;  ///< the masks above it
        int depth = 0;
        Matrix4 worldToLocal{1.0f};
    };
    std::vector<Target> targets;  ///< in drawing order: the topmost last
    /// The topmost element at a screen point (what RaycastAll gives first); nullptr when none.
    const Target* TopmostAt(Vector2 screen) const;
};

/// Queries of the interface under the touches.
class EventSystem {
public:
    /// Interface elements under a screen point that take touches, topmost first. Only active
    /// graphics with raycastTarget under canvas groups that block raycasts count.
    static std::vector<UiRaycastResult> RaycastAll(Vector2 screen);
    /// The elements RaycastAll looks at, laid out now, for reading many points of one frame.
    static UiHitList HitList();
    /// True when the touch with that finger id (this frame) is over an interface element;
    /// -1: the last pointer position.
    static bool IsPointerOverGameObject(int fingerId = -1);
    /// The element a finger put down at a screen point would press (a button, a drag handle), or
    /// nullptr: whatever takes touches there and is in front decides, as in ProcessEvents.
    static Component* HandlerAt(Vector2 screen);
    /// True when a screen point is over an interface element.
    static bool IsScreenPointOverUI(Vector2 screen);
    /// Touches closer than this to where they went down are not drags, pixels.
    static float dragThreshold();
};

namespace ui {
/// Places every root canvas on the screen and lays out its tree (layout groups, anchors).
void UpdateLayout();
/// Sends this frame's touches to the pointer handlers (buttons, drags). Runs after Input::BeginFrame.
void ProcessEvents();
/// The quads of every canvas in drawing order.
void BuildDrawList(UiDrawList& out);
/// Forgets pressed and dragged elements (tests).
void ResetEvents();
}  // namespace ui

}  // namespace engine

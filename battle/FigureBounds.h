// Where a figure is drawn on screen: the projected boxes of its visible mesh parts. Touches on the
// grid ask it which squad's figure lies under the finger before they ask the ground.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"

#include <optional>
#include <vector>

namespace engine {
class Camera;
}

class FigureBounds {
public:
    /// A part's box as drawn: the pixel rectangle (y up) around its eight projected corners.
    struct Rect {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool Contains(const engine::Vector2& p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
        /// The smallest rectangle holding both.
        Rect United(const Rect& o) const;
    };

    /// The screen rectangles of the visible mesh parts under `figure` (renderers on active objects,
    /// shown, with a mesh); parts wholly behind the camera are left out.
    static std::vector<Rect> PartRects(const engine::GameObject& figure, const engine::Camera& cam);
    /// The rectangle around all of the figure's parts, or nothing when none is drawn.
    static std::optional<Rect> ScreenRect(const engine::GameObject& figure, const engine::Camera& cam);
    /// The world box (lowest and highest corner) around the figure's visible parts.
    static bool WorldBox(const engine::GameObject& figure, engine::Vector3& lo, engine::Vector3& hi);
    /// A drawn part of a figure of owner `owner`: its rectangle and the distance of its nearest corner
    /// in front of the camera.
    struct Part {
        Rect rect;
        float depth = 0;
        int owner = -1;
    };
    /// Adds the drawn parts of `figure` to `out`, tagged with `owner`.
    static void AddParts(const engine::GameObject& figure, const engine::Camera& cam, int owner, std::vector<Part>& out);
    /// The owner of the part nearest to the camera among those drawn over screen point `p`; -1 when none is.
    static int OwnerUnder(const std::vector<Part>& parts, const engine::Vector2& p);
    /// The owner, nearest to the camera, whose parts together span a rectangle holding `p` (a point
    /// between two figures of one squad); -1 when none does.
    static int OwnerAround(const std::vector<Part>& parts, const engine::Vector2& p);
};

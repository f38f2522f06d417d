// Canvases (roots of interface trees, scaled from a reference resolution) and canvas groups.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"
#include "platform/Object.h"

#include <string>
#include <vector>

namespace engine {

class Camera;

/// How a root canvas scales its reference resolution to the screen.
///  Expand: the whole reference area fits on the screen, the longer side gets more room (default;
///          a 720 × 1280 layout stays whole on a tablet, a tall phone or a landscape window).
///  Shrink: the reference area covers the screen, the longer side is cut.
///  MatchWidthOrHeight: blends the width and height ratios (logarithmically) by matchWidthOrHeight.
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

/// A root canvas covers the screen; it is also its own canvas scaler. Its units are reference
/// pixels: the reference resolution (720 × 1280) is scaled to the screen by `screenMatchMode`.
/// Every canvas draws in screen space over the 3D view; a camera given to it is remembered but
/// does not change where it draws. Canvases draw by sorting layer ("Default" under "UI" under
/// "Top"), then sortingOrder, then age. The canvas's own point (0, 0) is the screen's middle.
class Canvas final : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    Vector2 referenceResolution{720.0f, 1280.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    /// Remembered for code that asks; interface space is the screen whatever it is.
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;

    static void Fields(FieldList<Canvas>& f) {
        f.Add("referenceResolution", &Canvas::referenceResolution, "design size in canvas units")
            .Add("screenMatchMode", &Canvas::screenMatchMode, "0 match width or height, 1 expand (fit the reference), 2 shrink (cover)")
            .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight, "match mode 0: 0 scales by width, 1 by height, between blends")
            .Add("sortingOrder", &Canvas::sortingOrder, "drawing order within the sorting layer; higher draws on top")
            .Add("sortingLayerName", &Canvas::sortingLayerName, "Default, UI or Top")
            .Add("planeDistance", &Canvas::planeDistance, "distance from the camera, world units (kept for code)");
    }

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// Screen pixels per canvas unit for a screen size, reference size and mode (the scaler's rule).
    static float ScaleFor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float matchWidthOrHeight);
    /// Size of the root canvas in canvas units (the screen over the scale factor).
    Vector2 canvasSize() const;
    /// A screen point (pixels, origin bottom left) as a point of the root canvas (units, origin at
    /// the screen's middle): where to put an anchored position of a child anchored at the middle.
    Vector2 ScreenToCanvas(Vector2 screen) const;
    /// The inverse of ScreenToCanvas.
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
    /// A world point seen through a camera (the main camera when null) as a canvas point; (0, 0)
    /// without a camera. Points behind the camera come out mirrored, as the projection gives them.
    Vector2 WorldToCanvas(Vector3 world, const Camera* camera = nullptr) const;
    /// True when no canvas is above it.
    bool isRootCanvas() const;
    /// The canvas at the root of this one's tree.
    const Canvas* rootCanvas() const;
    int sortingLayerIndex() const;

    /// Root canvases, enabled, in drawing order (bottom first).
    static std::vector<Canvas*> RootCanvasesInOrder();
    ~Canvas() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t mOrder = 0;
};

/// Alpha and input switches for a subtree: alpha multiplies the children's colours; with
/// blocksRaycasts false nothing below is hit by touches; with interactable false buttons below
/// ignore touches.
class CanvasGroup final : public Component {
    ENGINE_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Ignore the groups above.
    bool ignoreParentGroups = false;

    static void Fields(FieldList<CanvasGroup>& f) {
        f.Add("alpha", &CanvasGroup::alpha, "opacity of the subtree, 0..1")
            .Add("interactable", &CanvasGroup::interactable, "buttons below take touches")
            .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts, "elements below are hit by touches")
            .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, "ignore the groups above");
    }

    /// False when a group on the object or above it (up to one that ignores its parents) is not interactable.
    static bool AllowsInteraction(const Transform& t);
};

}  // namespace engine

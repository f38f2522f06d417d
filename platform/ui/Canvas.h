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

/// A root canvas covers the screen. Its units are reference pixels: the reference resolution
/// (720 × 1280) is scaled to the screen by blending the width and height ratios (logarithmically)
/// with `matchWidthOrHeight` (0: match width, 1: match height). Every canvas draws in screen space
/// over the 3D view; a camera given to it is remembered but does not change where it draws.
/// Canvases draw by sorting layer ("Default" under "UI" under "Top"), then sortingOrder, then age.
class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    Vector2 referenceResolution{720.0f, 1280.0f};
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    /// Remembered for code that asks; interface space is the screen whatever it is.
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;

    static void Fields(FieldList<Canvas>& f) {
        f.Add("referenceResolution", &Canvas::referenceResolution, "design size in canvas units")
            .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight, "0 scales by width, 1 by height, between blends")
            .Add("sortingOrder", &Canvas::sortingOrder, "drawing order within the sorting layer; higher draws on top")
            .Add("sortingLayerName", &Canvas::sortingLayerName, "Default, UI or Top")
            .Add("planeDistance", &Canvas::planeDistance, "distance from the camera, world units (kept for code)");
    }

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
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
class CanvasGroup : public Component {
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
};

}  // namespace engine

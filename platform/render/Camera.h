// Cameras: perspective or orthographic views of the world, the main camera, and screen conversions.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Layers.h"
#include "platform/Math.h"
#include "platform/render/Ray.h"

#include <vector>

namespace engine {

/// A camera looks along its forward (local +Z); screen right is its local +X and screen up its
/// local +Y. Screen points are pixels of the drawing surface (Screen), origin at the bottom left,
/// y up. A screen point's z is the distance in world units in front of the camera.
class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view height in world units, when orthographic.
    float orthographicSize = 5.0f;
    /// Colour the view is cleared to.
    Color backgroundColor{0.53f, 0.72f, 0.88f, 1.0f};
    /// Layers drawn (bit mask of Layers).
    int cullingMask = Layers::Everything;
    /// Cameras draw in increasing depth; the first draws over the background colour.
    float depth = 0.0f;
    /// Part of the screen drawn into: x, y (from the bottom left), width, height, each 0..1.
    Vector4 rect{0, 0, 1, 1};
    /// Draws after the interface, over it, inside `rect`, without clearing its colour: a model
    /// shown inside a panel. Such cameras never count as the main camera.
    bool overInterface = false;
    /// On a view narrower than this shape (width / height; 0: never) the field of view widens
    /// so that the view keeps the width it has at this shape: what a portrait screen shows side to
    /// side stays in view on a taller one. Wider views keep the vertical field and see more.
    float keepWidthBelowAspect = 0.0f;

    static void Fields(FieldList<Camera>& f) {
        f.Add("fieldOfView", &Camera::fieldOfView, "vertical field of view, degrees")
            .Add("nearClipPlane", &Camera::nearClipPlane, "near plane distance, world units")
            .Add("farClipPlane", &Camera::farClipPlane, "far plane distance, world units")
            .Add("orthographic", &Camera::orthographic, "parallel projection instead of perspective")
            .Add("orthographicSize", &Camera::orthographicSize, "half the view height when orthographic, world units")
            .Add("backgroundColor", &Camera::backgroundColor, "clear colour")
            .Add("cullingMask", &Camera::cullingMask, "bit mask of the layers drawn")
            .Add("depth", &Camera::depth, "drawing order among cameras")
            .Add("rect", &Camera::rect, "viewport: x, y, width, height, 0..1 of the screen from the bottom left")
            .Add("overInterface", &Camera::overInterface, "drawn over the interface inside its rect")
            .Add("keepWidthBelowAspect", &Camera::keepWidthBelowAspect, "narrower than this width / height, the view keeps the width it has at it (0: off)");
    }

    /// The enabled camera tagged "MainCamera", else the first enabled camera; nullptr when none.
    static Camera* main();
    /// Enabled cameras in drawing order (increasing depth), those over the interface last.
    static std::vector<Camera*> allCameras();

    /// Width / height of the camera's part of the drawing surface.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    /// World to camera space (camera at the origin looking along +Z).
    Matrix4 worldToCameraMatrix() const;
    /// Camera space to clip space (OpenGL depth range -1..1).
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    /// Half the view's height at distance 1 (perspective) or in world units (orthographic), after
    /// keepWidthBelowAspect.
    float halfHeight() const;

    /// Screen pixel position of a world point; z is its distance in front of the camera (negative behind).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// World point at screen position (x, y) and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// Ray from the near plane through a screen point.
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const { return ScreenPointToRay(Vector2(screen)); }

    ~Camera() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Matrix4 MakeProjection() const;
    // The last matrices and what they were made from (compared bit for bit): figures' bounds and the
    // auto player's eyes ask for thousands of screen points a frame from a camera that has not moved.
    struct ProjectionInputs {
        float nearClip, farClip, fov, size, keepWidth;
        int ortho, width, height;
    };
    mutable Vector3 mViewPosition{0.0f};
    mutable Quaternion mViewRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Matrix4 mView{1.0f};
    mutable bool mViewKnown = false;
    mutable ProjectionInputs mProjectionInputs{};
    mutable Matrix4 mProjection{1.0f};
    mutable bool mProjectionKnown = false;
};

}  // namespace engine

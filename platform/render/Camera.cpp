// Camera matrices and screen conversions.
#include "platform/render/Camera.h"

#include "platform/GameObject.h"
#include "platform/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace engine {

namespace {
// Cameras stand in the order they were enabled. main() falls back to the first match and
// allCameras() keeps this order among equal depths, so enabling order decides ties.
std::vector<Camera*>& Enabled() {
    // Never destroyed: components may still leave it while the process exits.
    static auto* list = new std::vector<Camera*>();
    return *list;
}
}  // namespace

void Camera::OnEnable() { Enabled().push_back(this); }
void Camera::OnDisable() { std::erase(Enabled(), this); }
// Erasing a pointer that has already left the list does nothing, so destruction after OnDisable is
// harmless.
Camera::~Camera() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        if (!c->isActiveAndEnabled() || c->overInterface) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // False sorts before true, so the cameras over the interface come last. DrawFrame relies on
    // that split: it walks the list once and draws the interface between the two groups.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return std::tie(a->overInterface, a->depth) < std::tie(b->overInterface, b->depth);
    });
    return out;
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}
// At least one pixel, even for an empty rect. A width of 1280 with rect.z 0.5 gives 640.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::width()) * rect.z))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(static_cast<float>(Screen::height()) * rect.w))); }

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    // A bitwise match reuses the stored matrix and saves the inverse. Values that differ in bits
    // but compare equal, such as 0 and -0, merely cause a rebuild.
    if (mViewKnown && std::memcmp(&position, &mViewPosition, sizeof position) == 0 &&
        std::memcmp(&rotation, &mViewRotation, sizeof rotation) == 0)
        return mView;
    // Rigid part only: a scaled camera object does not scale the view.
    const Matrix4 camToWorld = glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation);
    mView = glm::inverse(camToWorld);
    mViewPosition = position;
    mViewRotation = rotation;
    mViewKnown = true;
    return mView;
}

float Camera::halfHeight() const {
    const float base = orthographic ? orthographicSize : std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const float a = aspect();
    return keepWidthBelowAspect > 0.0f && a < keepWidthBelowAspect ? base * keepWidthBelowAspect / a : base;
}

Matrix4 Camera::projectionMatrix() const {
    ProjectionInputs in{};  // zeroed padding: compared as bytes
    in.nearClip = nearClipPlane;
    in.farClip = farClipPlane;
    in.fov = fieldOfView;
    in.size = orthographicSize;
    in.keepWidth = keepWidthBelowAspect;
    in.ortho = orthographic ? 1 : 0;
    // The pixel size stands in for the aspect, so a resized screen or a changed rect also rebuilds
    // the matrix. A new field that MakeProjection reads must be added to these inputs too.
    in.width = pixelWidth();
    in.height = pixelHeight();
    if (mProjectionKnown && std::memcmp(&in, &mProjectionInputs, sizeof in) == 0) return mProjection;
    mProjection = MakeProjection();
    mProjectionInputs = in;
    mProjectionKnown = true;
    return mProjection;
}

Matrix4 Camera::MakeProjection() const {
    // The planes are kept positive and apart, as equal ones would divide by zero in the depth
    // terms.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    const float h = halfHeight();
    if (orthographic) {
        const float w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    // halfHeight() is a tangent here, so twice its arctangent is the full angle again. The cap
    // matters when keepWidthBelowAspect widens an already wide field.
    return glm::perspectiveLH_NO(std::min(2.0f * std::atan(h), glm::radians(179.0f)), aspect(), n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 cam = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * cam;
    // Points behind the camera mirror like everywhere else; the caller reads z to tell.
    const float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    const float ndcX = clip.x / w, ndcY = clip.y / w;
    return {(rect.x + (ndcX * 0.5f + 0.5f) * rect.z) * static_cast<float>(Screen::width()),
            (rect.y + (ndcY * 0.5f + 0.5f) * rect.w) * static_cast<float>(Screen::height()), cam.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    // Undoes the viewport mapping of WorldToScreenPoint: on a full-screen rect 1000 pixels wide, x
    // = 750 gives 0.75 and then 0.5.
    const float ndcX = (screen.x / static_cast<float>(Screen::width()) - rect.x) / std::max(rect.z, 1e-6f) * 2.0f - 1.0f;
    const float ndcY = (screen.y / static_cast<float>(Screen::height()) - rect.y) / std::max(rect.w, 1e-6f) * 2.0f - 1.0f;
    Vector3 cam;
    const float h = halfHeight();
    if (orthographic) {
        cam = {ndcX * h * aspect(), ndcY * h, screen.z};
    } else {
        // The same 179 degree cap as in MakeProjection, so that picked points match the drawn
        // picture.
        const float th = std::min(h, std::tan(glm::radians(179.0f) * 0.5f));
        cam = {ndcX * th * aspect() * screen.z, ndcY * th * screen.z, screen.z};
    }
    // Position and rotation without scale, the exact inverse of the view matrix.
    return transform().position() + transform().rotation() * cam;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    Ray r;
    if (orthographic) {
        // Parallel rays share the camera's forward direction and differ in origin alone.
        r.origin = ScreenToWorldPoint(Vector3(screen, nearClipPlane));
        r.direction = transform().forward();
    } else {
        const Vector3 nearPoint = ScreenToWorldPoint(Vector3(screen, nearClipPlane));
        r.origin = nearPoint;
        r.direction = glm::normalize(nearPoint - transform().position());
    }
    return r;
}

}  // namespace engine

/*
 * Measures figures by the bounding boxes of their visible mesh parts, on the screen or in the
 * world, and finds which figure lies at a screen point. ForEachPart supplies the world corners of
 * each part, and Project turns them into a screen rectangle with a depth. For picking, AddParts is
 * called per figure to fill one list, which OwnerUnder or OwnerAround then searches. The list is a
 * snapshot, so it has to be built again once a figure or the camera moves.
 */
#include "battle/FigureBounds.h"

#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

using engine::GameObject;
using engine::MeshRenderer;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

/// Calls f(renderer, corners) for every visible part with its box's eight world corners.
template <class F>
void ForEachPart(const GameObject& figure, F&& f) {
    if (!figure.activeInHierarchy()) return;
    for (MeshRenderer* r : figure.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled() || !r->visible) continue;
        const auto mesh = r->mesh();
        // A mesh without vertices has no real extent; its box would only stretch the unions with a
        // meaningless point.
        if (!mesh || mesh->vertices().empty()) continue;
        const engine::Matrix4& m = r->transform().localToWorldMatrix();
        const Vector3 c = mesh->boundsCenter(), e = mesh->boundsExtents();
        std::array<Vector3, 8> w;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick the side on each axis: i = 5 (binary 101) gives +x, −y,
            // +z.
            const Vector3 local(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z));
            // All eight corners are transformed, since under rotation any of them can become an
            // extreme.
            w[static_cast<size_t>(i)] = Vector3(m * Vector4(local, 1));
        }
        f(w);
    }
}

/// Camera::WorldToScreenPoint with the camera's matrices and viewport read once for many points
/// (each point the same arithmetic, so the same screen point to the last bit).
class ScreenProjection {
public:
    // Camera and screen size are copied here, so an instance is valid only until either changes.
    explicit ScreenProjection(const engine::Camera& cam)
        : mView(cam.worldToCameraMatrix()), mProjection(cam.projectionMatrix()), mRect(cam.rect),
          mWidth(static_cast<float>(engine::Screen::width())), mHeight(static_cast<float>(engine::Screen::height())) {}
    Vector3 operator()(const Vector3& world) const {
        const Vector4 cam = mView * Vector4(world, 1.0f);
        const Vector4 clip = mProjection * cam;
        // Keeps the division finite for points on the camera's plane, where w is nearly 0.
        const float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
        const float ndcX = clip.x / w, ndcY = clip.y / w;
        // Maps −1..1 to 0..1, then into the viewport, then to pixels: ndcX 0.5 with a full-width
        // viewport on a 1000-pixel screen gives 0.75, so 750. The third value is the view depth,
        // which Project compares with 0.
        return {(mRect.x + (ndcX * 0.5f + 0.5f) * mRect.z) * mWidth, (mRect.y + (ndcY * 0.5f + 0.5f) * mRect.w) * mHeight, cam.z};
    }

private:
    engine::Matrix4 mView, mProjection;
    Vector4 mRect;
    float mWidth, mHeight;
};

/// The part's screen rectangle and its nearest depth; nothing when the whole box is behind the camera.
std::optional<std::pair<FigureBounds::Rect, float>> Project(const std::array<Vector3, 8>& w, const ScreenProjection& toScreen) {
    // Starts inside out, so the first accepted corner sets all four sides.
    FigureBounds::Rect r{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::lowest()};
    float nearest = std::numeric_limits<float>::max();
    bool any = false;
    for (const Vector3& p : w) {
        const Vector3 s = toScreen(p);
        // Dividing by the negative w of a corner behind a perspective camera would mirror it
        // across the screen. A box that straddles the camera is therefore measured by its front
        // corners alone.
        if (s.z <= 0) continue;
        any = true;
        r.minX = std::min(r.minX, s.x);
        r.maxX = std::max(r.maxX, s.x);
        r.minY = std::min(r.minY, s.y);
        r.maxY = std::max(r.maxY, s.y);
        nearest = std::min(nearest, s.z);
    }
    if (!any) return std::nullopt;
    return std::make_pair(r, nearest);
}

}  // namespace

FigureBounds::Rect FigureBounds::Rect::United(const Rect& o) const {
    return Rect{std::min(minX, o.minX), std::min(minY, o.minY), std::max(maxX, o.maxX), std::max(maxY, o.maxY)};
}

std::vector<FigureBounds::Rect> FigureBounds::PartRects(const GameObject& figure, const engine::Camera& cam) {
    std::vector<Rect> out;
    const ScreenProjection toScreen(cam);
    ForEachPart(figure, [&](const std::array<Vector3, 8>& w) {
        if (auto p = Project(w, toScreen)) out.push_back(p->first);
    });
    return out;
}

std::optional<FigureBounds::Rect> FigureBounds::ScreenRect(const GameObject& figure, const engine::Camera& cam) {
    std::optional<Rect> all;
    // The first rectangle starts the union, so no zero rectangle creeps in, and a figure without
    // projected parts gives an empty result.
    for (const Rect& r : PartRects(figure, cam)) all = all ? all->United(r) : r;
    return all;
}

bool FigureBounds::WorldBox(const GameObject& figure, Vector3& lo, Vector3& hi) {
    bool any = false;
    ForEachPart(figure, [&](const std::array<Vector3, 8>& w) {
        for (const Vector3& p : w) {
            // The first corner overwrites whatever the caller passed in; when the result is false,
            // lo and hi are left untouched.
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
    });
    return any;
}

// Appends without clearing, so several figures can share one list, told apart by owner.
void FigureBounds::AddParts(const GameObject& figure, const engine::Camera& cam, int owner, std::vector<Part>& out) {
    const ScreenProjection toScreen(cam);
    ForEachPart(figure, [&](const std::array<Vector3, 8>& w) {
        if (auto p = Project(w, toScreen)) out.push_back(Part{p->first, p->second, owner});
    });
}

int FigureBounds::OwnerUnder(const std::vector<Part>& parts, const Vector2& p) {
    const Part* best = nullptr;
    for (const Part& part : parts)
        if (part.rect.Contains(p) && (!best || part.depth < best->depth)) best = &part;
    return best ? best->owner : -1;
}

// Joins each owner's parts into one rectangle first, so gaps count as hits: with parts at x 0–10
// and 30–40, x = 20 misses in OwnerUnder but can hit here.
int FigureBounds::OwnerAround(const std::vector<Part>& parts, const Vector2& p) {
    std::map<int, Part> spans;
    for (const Part& part : parts) {
        // An owner's first part is inserted as it is; later ones find that entry and widen it,
        // keeping the nearest depth.
        auto [it, fresh] = spans.try_emplace(part.owner, part);
        if (!fresh) {
            it->second.rect = it->second.rect.United(part.rect);
            it->second.depth = std::min(it->second.depth, part.depth);
        }
    }
    const Part* best = nullptr;
    for (const auto& [owner, span] : spans)
        if (span.rect.Contains(p) && (!best || span.depth < best->depth)) best = &span;
    return best ? best->owner : -1;
}

// Quad batching for the interface.
#include "platform/ui/UiDrawList.h"

#include "platform/render/Texture.h"

#include <algorithm>

namespace engine {

namespace {
uint8_t B(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

UiClip UiClip::Intersect(const UiClip& o) const {
    if (!enabled) return o;
    if (!o.enabled) return *this;
    UiClip r;
    r.enabled = true;
    r.x = std::max(x, o.x);
    r.y = std::max(y, o.y);
    r.width = std::max(0, std::min(x + width, o.x + o.width) - r.x);
    r.height = std::max(0, std::min(y + height, o.y + o.height) - r.y);
    return r;
}

void UiDrawList::AddQuad(const Vector2 corners[4], Vector4 uv, Color color, const std::shared_ptr<Texture>& texture, bool grey) {
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    AddQuadUv(corners, uvs, color, texture, grey);
}

void UiDrawList::AddQuadUv(const Vector2 corners[4], const Vector2 uvsIn[4], Color color, const std::shared_ptr<Texture>& texture, bool grey) {
    if (color.a <= 0.0f) return;
    if (clip.enabled && (clip.width <= 0 || clip.height <= 0)) return;
    const std::shared_ptr<Texture>* tex = &texture;
    Vector2 white[4];
    const Vector2* uvs = uvsIn;
    // A plain colour drawn with the white texel of the texture being batched keeps the batch whole.
    if (!texture && !batches.empty() && batches.back().texture && batches.back().grey == grey && batches.back().clip == clip &&
        batches.back().texture->hasWhiteTexel()) {
        tex = &batches.back().texture;
        for (auto& w : white) w = batches.back().texture->whiteTexel();
        uvs = white;
    }
    if (batches.empty() || batches.back().texture != *tex || batches.back().grey != grey || !(batches.back().clip == clip)) {
        UiBatch b;
        b.texture = *tex;
        b.grey = grey;
        b.clip = clip;
        b.firstIndex = static_cast<uint32_t>(indices.size());
        batches.push_back(std::move(b));
    }
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i)
        vertices.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, B(color.r), B(color.g), B(color.b), B(color.a)});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

void UiDrawList::AddTriangle(const Vector2 p[3], const Vector2 uv[3], Color color, const std::shared_ptr<Texture>& texture, bool grey) {
    const Vector2 c[4] = {p[0], p[1], p[2], p[2]};
    const Vector2 u[4] = {uv[0], uv[1], uv[2], uv[2]};
    AddQuadUv(c, u, color, texture, grey);
}

}  // namespace engine

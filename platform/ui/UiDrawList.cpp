// Quad batching for the interface.
#include "platform/ui/UiDrawList.h"

#include <algorithm>

namespace engine {

namespace {
uint8_t B(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void UiDrawList::AddQuad(const Vector2 corners[4], Vector4 uv, Color color, const std::shared_ptr<Texture>& texture, bool grey) {
    if (color.a <= 0.0f) return;
    if (batches.empty() || batches.back().texture != texture || batches.back().grey != grey) {
        UiBatch b;
        b.texture = texture;
        b.grey = grey;
        b.firstIndex = static_cast<uint32_t>(indices.size());
        batches.push_back(std::move(b));
    }
    const auto base = static_cast<uint32_t>(vertices.size());
    const float us[4] = {uv.x, uv.x, uv.z, uv.z};
    const float vs[4] = {uv.y, uv.w, uv.w, uv.y};
    for (int i = 0; i < 4; ++i)
        vertices.push_back({corners[i].x, corners[i].y, us[i], vs[i], B(color.r), B(color.g), B(color.b), B(color.a)});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

}  // namespace engine

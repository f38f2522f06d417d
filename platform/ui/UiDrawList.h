// The interface's geometry for one frame: screen-pixel quads in drawing order, batched by texture.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture;

struct UiVertex {
    float x, y;  // screen pixels, origin bottom left
    float u, v;
    uint8_t r, g, b, a;
};

struct UiBatch {
    std::shared_ptr<Texture> texture;  // nullptr: plain colour
    bool grey = false;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;

    /// Corners in order bottom-left, top-left, top-right, bottom-right; uv as (u0, v0) bottom-left
    /// to (u1, v1) top-right. Consecutive quads with the same texture and shading share a batch.
    void AddQuad(const Vector2 corners[4], Vector4 uv, Color color, const std::shared_ptr<Texture>& texture, bool grey);
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    size_t quadCount() const { return indices.size() / 6; }
};

}  // namespace engine

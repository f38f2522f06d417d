// The interface's geometry for one frame: screen-pixel quads in drawing order, batched by texture and clip.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture;
class Material;

struct UiVertex {
    float x, y;  // screen pixels, origin bottom left
    float u, v;
    uint8_t r, g, b, a;
};

/// A screen rectangle that clips what is drawn (a scissor), whole pixels, origin bottom left.
struct UiClip {
    int x = 0, y = 0, width = 0, height = 0;
    bool enabled = false;
    bool operator==(const UiClip&) const = default;
    /// The part inside both.
    UiClip Intersect(const UiClip& o) const;
    bool Contains(Vector2 p) const { return !enabled || (p.x >= static_cast<float>(x) && p.x <= static_cast<float>(x + width) && p.y >= static_cast<float>(y) && p.y <= static_cast<float>(y + height)); }
};

struct UiBatch {
    std::shared_ptr<Texture> texture;  // nullptr: plain colour
    bool grey = false;
    UiClip clip;
    /// An effect material (the light sweep) drawn with its own shader; nullptr: plain shading.
    std::shared_ptr<const Material> effect;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
    /// The clip of what is added from now on (masks set it while their children draw).
    UiClip clip;
    /// The effect material of what is added from now on (set per element); nullptr: none.
    std::shared_ptr<const Material> effect;
    /// Per quad: the element (graphic) that added it.
    std::vector<uint32_t> quadElement;
    /// Per quad: the batch it went into when added.
    std::vector<uint32_t> quadBatch;

    /// Starts the quads of a new element (a graphic); Reorder keeps an element's quads in order.
    void BeginElement() { ++mElement; }
    /// The next quad starts a new batch (a new canvas starts here).
    void BreakBatch() { mBreak = true; }
    /// Reorders the quads from `firstQuad` on into as few batches as possible without changing
    /// what the picture looks like: a run of quads may move earlier past quads it does not
    /// overlap on the screen, so that runs with the same texture, shading and clip draw together.
    void Reorder(size_t firstQuad);

    /// Corners in order bottom-left, top-left, top-right, bottom-right; uv as (u0, v0) bottom-left
    /// to (u1, v1) top-right. Consecutive quads with the same texture, shading and clip share a
    /// batch; a plain-colour quad joins a textured batch whose texture has a white texel.
    void AddQuad(const Vector2 corners[4], Vector4 uv, Color color, const std::shared_ptr<Texture>& texture, bool grey);
    /// A quad with a texture coordinate per corner (same corner order).
    void AddQuadUv(const Vector2 corners[4], const Vector2 uvs[4], Color color, const std::shared_ptr<Texture>& texture, bool grey);
    /// A triangle (drawn as a quad with a repeated corner).
    void AddTriangle(const Vector2 p[3], const Vector2 uv[3], Color color, const std::shared_ptr<Texture>& texture, bool grey);
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        quadElement.clear();
        quadBatch.clear();
        clip = UiClip{};
        effect.reset();
        mElement = 0;
        mBreak = false;
    }
    size_t quadCount() const { return indices.size() / 6; }

private:
    uint32_t mElement = 0;
    bool mBreak = false;
    // Scratch of Reorder, kept so an idle frame allocates nothing.
    struct Run {
        uint32_t first, count, key;
        float x0, y0, x1, y1;
        int depth;
    };
    std::vector<Run> mRuns;
    std::vector<uint32_t> mKeyOf, mOrder, mIndexScratch;
    std::vector<UiBatch> mKeys;
};

}  // namespace engine

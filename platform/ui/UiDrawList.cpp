// Quad batching for the interface.
#include "platform/ui/UiDrawList.h"

#include "platform/render/Texture.h"

#include <algorithm>

namespace engine {

namespace {
// Collects screen quads into shared vertex and index arrays and groups them into batches that can
// be drawn together. AddQuad and AddTriangle funnel into AddQuadUv, which extends the last batch
// or opens a new one according to texture, grey, clip and effect. Reorder may then rearrange a
// tail of the list to merge batches that overlap does not keep apart. It relies on each quad
// having four consecutive vertices and six indices, and on quadElement and quadBatch having one
// entry per quad.
uint8_t B(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

UiClip UiClip::Intersect(const UiClip& o) const {
    if (!enabled) return o;
    if (!o.enabled) return *this;
    UiClip r;
    r.enabled = true;
    r.x = std::max(x, o.x);
    r.y = std::max(y, o.y);
    // Disjoint clips give size 0, not a negative one: 0..100 against 150..200 yields -50, clamped
    // to 0. The result stays enabled, so it hides everything instead of lifting the clip.
    r.width = std::max(0, std::min(x + width, o.x + o.width) - r.x);
    r.height = std::max(0, std::min(y + height, o.y + o.height) - r.y);
    return r;
}

void UiDrawList::AddQuad(const Vector2 corners[4], Vector4 uv, Color color, const std::shared_ptr<Texture>& texture, bool grey) {
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    AddQuadUv(corners, uvs, color, texture, grey);
}

void UiDrawList::AddQuadUv(const Vector2 corners[4], const Vector2 uvsIn[4], Color color, const std::shared_ptr<Texture>& texture, bool grey) {
    // Invisible quads return before mBreak is looked at, so a requested break waits for the next
    // quad that is really added.
    if (color.a <= 0.0f) return;
    if (clip.enabled && (clip.width <= 0 || clip.height <= 0)) return;
    const std::shared_ptr<Texture>* tex = &texture;
    Vector2 white[4];
    const Vector2* uvs = uvsIn;
    // A plain colour drawn with the white texel of the texture being batched keeps the batch whole.
    if (!texture && !mBreak && !batches.empty() && batches.back().texture && batches.back().grey == grey && batches.back().clip == clip &&
        batches.back().effect == effect && batches.back().texture->hasWhiteTexel()) {
        // This points into batches, which is fine because the conditions just checked also rule
        // out the push_back below.
        tex = &batches.back().texture;
        for (auto& w : white) w = batches.back().texture->whiteTexel();
        uvs = white;
    }
    if (mBreak || batches.empty() || batches.back().texture != *tex || batches.back().grey != grey || !(batches.back().clip == clip) ||
        batches.back().effect != effect) {
        UiBatch b;
        b.texture = *tex;
        b.grey = grey;
        b.clip = clip;
        b.effect = effect;
        b.firstIndex = static_cast<uint32_t>(indices.size());
        batches.push_back(std::move(b));
        mBreak = false;
    }
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i)
        vertices.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, B(color.r), B(color.g), B(color.b), B(color.a)});
    // Two triangles sharing a diagonal. The first index is the quad's first vertex, which Reorder
    // uses to find all four corners.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
    quadElement.push_back(mElement);
    quadBatch.push_back(static_cast<uint32_t>(batches.size() - 1));
}

void UiDrawList::AddTriangle(const Vector2 p[3], const Vector2 uv[3], Color color, const std::shared_ptr<Texture>& texture, bool grey) {
    // The repeated corner gives the second triangle no area, while the quad keeps its fixed count
    // of six indices.
    const Vector2 c[4] = {p[0], p[1], p[2], p[2]};
    const Vector2 u[4] = {uv[0], uv[1], uv[2], uv[2]};
    AddQuadUv(c, u, color, texture, grey);
}

void UiDrawList::Reorder(size_t firstQuad) {
    const size_t quads = quadCount();
    if (quads <= firstQuad + 1) return;
    // The batch holding the first quad may hold earlier quads too: it is where the range starts.
    const uint32_t firstBatch = quadBatch[firstQuad];
    if (batches[firstBatch].firstIndex != firstQuad * 6) return;  // only whole batches are reordered
    auto sameKey = [](const UiBatch& a, const UiBatch& b) { return a.texture == b.texture && a.grey == b.grey && a.clip == b.clip && a.effect == b.effect; };
    // 1. Distinct batch keys.
    mKeys.clear();
    mKeyOf.assign(batches.size() - firstBatch, 0);
    for (size_t b = firstBatch; b < batches.size(); ++b) {
        uint32_t k = 0;
        while (k < mKeys.size() && !sameKey(mKeys[k], batches[b])) ++k;
        // A whole batch is stored as the key, so it can serve as the template for a rebuilt batch
        // after the old ones are cut off.
        if (k == mKeys.size()) mKeys.push_back(batches[b]);
        mKeyOf[b - firstBatch] = k;
    }
    // 2. Runs: consecutive quads of one element and one key, with their screen boxes.
    mRuns.clear();
    for (size_t q = firstQuad; q < quads; ++q) {
        const uint32_t key = mKeyOf[quadBatch[q] - firstBatch];
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (uint32_t k = 0; k < 4; ++k) {
            const UiVertex& v = vertices[indices[q * 6] + k];
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        // Runs stop at element borders, so two elements with equal keys can still move separately.
        if (!mRuns.empty() && mRuns.back().key == key && quadElement[q] == quadElement[q - 1]) {
            Run& r = mRuns.back();
            ++r.count;
            r.x0 = std::min(r.x0, x0), r.y0 = std::min(r.y0, y0), r.x1 = std::max(r.x1, x1), r.y1 = std::max(r.y1, y1);
        } else {
            mRuns.push_back({static_cast<uint32_t>(q), 1, key, x0, y0, x1, y1, 0});
        }
    }
    // 3. A run's depth: past every earlier run it overlaps, one more when their keys differ.
    for (size_t i = 0; i < mRuns.size(); ++i) {
        // Three separate buttons, each an image under a label, get depth 0 for the images and 1
        // for the labels: six batches become two. Comparing each run with all earlier ones makes
        // the cost grow with the square of the run count.
        Run& r = mRuns[i];
        for (size_t j = 0; j < i; ++j) {
            const Run& o = mRuns[j];
            if (o.depth + 1 <= r.depth) continue;  // cannot raise it
            // Boxes that merely touch do not count as overlapping.
            if (r.x0 >= o.x1 || o.x0 >= r.x1 || r.y0 >= o.y1 || o.y0 >= r.y1) continue;
            r.depth = std::max(r.depth, o.depth + (o.key == r.key ? 0 : 1));
        }
    }
    // 4. Draw by depth, then key, keeping the order within each.
    mOrder.resize(mRuns.size());
    for (size_t i = 0; i < mOrder.size(); ++i) mOrder[i] = static_cast<uint32_t>(i);
    // Overlapping runs with the same key can share a depth, so the sort must be stable to keep the
    // later one on top.
    std::stable_sort(mOrder.begin(), mOrder.end(), [&](uint32_t a, uint32_t b) {
        if (mRuns[a].depth != mRuns[b].depth) return mRuns[a].depth < mRuns[b].depth;
        return mRuns[a].key < mRuns[b].key;
    });
    // 5. Indices and batches again, for the range.
    mIndexScratch.assign(indices.begin() + static_cast<std::ptrdiff_t>(firstQuad * 6), indices.end());
    batches.resize(firstBatch);
    size_t at = firstQuad * 6;
    uint32_t lastKey = UINT32_MAX;
    int lastDepth = -1;
    for (uint32_t ri : mOrder) {
        const Run& r = mRuns[ri];
        if (r.key != lastKey || r.depth != lastDepth) {
            // A new depth with the same key continues the batch, as its quads still follow in the
            // right order.
            if (r.key != lastKey) {
                UiBatch b = mKeys[r.key];
                b.firstIndex = static_cast<uint32_t>(at);
                // The template still carries the count of the batch it was copied from.
                b.indexCount = 0;
                batches.push_back(std::move(b));
            }
            lastKey = r.key;
            lastDepth = r.depth;
        }
        const size_t from = (r.first - firstQuad) * 6;
        std::copy_n(mIndexScratch.begin() + static_cast<std::ptrdiff_t>(from), r.count * 6, indices.begin() + static_cast<std::ptrdiff_t>(at));
        for (uint32_t q = 0; q < r.count; ++q) quadBatch[at / 6 + q] = static_cast<uint32_t>(batches.size() - 1);
        at += r.count * 6;
        batches.back().indexCount += r.count * 6;
    }
}

}  // namespace engine

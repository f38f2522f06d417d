// Raw image geometry: one quad of the whole texture.
#include "platform/ui/RawImage.h"

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiDrawList.h"

namespace engine {

// Draws one textured quad, with Resolve loading the path's texture before Populate or
// SetNativeSize uses it; a texture assigned earlier wins over the path.
void RawImage::Resolve() {
    if (mResolved) return;
    // Set before the load, so a path that fails is not tried again on every draw.
    mResolved = true;
    if (!texture && !mTexturePath.empty()) texture = Resources::Load<Texture>(mTexturePath);
}

void RawImage::SetNativeSize() {
    Resolve();
    auto* rt = rectTransform();
    if (!texture || !rt) return;
    rt->SetSizeWithCurrentAnchors(0, static_cast<float>(texture->width()));
    rt->SetSizeWithCurrentAnchors(1, static_cast<float>(texture->height()));
}

void RawImage::Populate(UiDrawList& out, const Matrix4& m, const Rect& r, float alpha) {
    Resolve();
    if (r.width <= 0 || r.height <= 0) return;
    Vector2 corners[4];
    const Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) corners[i] = Vector2(m * Vector4(local[i], 0, 1));
    // Turns x, y, width, height into two corners: (0.25, 0, 0.5, 1) becomes (0.25, 0, 0.75, 1).
    out.AddQuad(corners, {uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w}, DrawColor(alpha),
                texture ? texture : (material && material->mainTexture ? material->mainTexture : Texture::White()), IsGrey());
}

}  // namespace engine

// Image geometry.
#include "platform/ui/Graphic.h"

#include "platform/render/Material.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiDrawList.h"

#include <algorithm>

namespace engine {

namespace {
void EmitQuad(UiDrawList& out, const Matrix4& m, const Rect& r, Vector4 uv, Color c, const std::shared_ptr<Texture>& tex, bool grey) {
    Vector2 corners[4];
    const Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) corners[i] = Vector2(m * Vector4(local[i], 0, 1));
    out.AddQuad(corners, uv, c, tex, grey);
}
}  // namespace

Color Graphic::DrawColor(float alpha) const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * alpha};
}

bool Graphic::IsGrey() const { return material && material->shader == ShaderKind::UiGrey; }

void Graphic::Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha) {
    EmitQuad(out, toScreen, rect, {0, 0, 1, 1}, DrawColor(alpha), nullptr, IsGrey());
}

void Image::Awake() {
    if (mGrey && !material) material = Material::Grey();
}

std::shared_ptr<Sprite> Image::sprite() const {
    if (!mResolved) {
        mResolved = true;
        if (!mSpriteRef.empty() && !mSprite) mSprite = LoadSprite(mSpriteRef);
    }
    return mSprite;
}

void Image::setSprite(std::shared_ptr<Sprite> s) {
    mSprite = std::move(s);
    mResolved = true;
}

void Image::SetNativeSize() {
    auto s = sprite();
    auto* rt = rectTransform();
    if (!s || !rt) return;
    rt->SetSizeWithCurrentAnchors(0, s->size().x);
    rt->SetSizeWithCurrentAnchors(1, s->size().y);
}

void Image::Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rectIn, float alpha) {
    auto s = sprite();
    Rect r = rectIn;
    Vector4 uv = s ? s->uv : Vector4(0, 0, 1, 1);
    if (s && preserveAspect && s->size().x > 0 && s->size().y > 0 && r.width > 0 && r.height > 0) {
        const float sa = s->size().x / s->size().y, ra = r.width / r.height;
        if (sa > ra) {
            const float h = r.width / sa;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        } else {
            const float w = r.height * sa;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        }
    }
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::Horizontal) {
        r.width *= f;
        uv.z = uv.x + (uv.z - uv.x) * f;
    } else if (fillMethod == FillMethod::Vertical) {
        r.height *= f;
        uv.w = uv.y + (uv.w - uv.y) * f;
    }
    if (r.width <= 0 || r.height <= 0) return;
    EmitQuad(out, toScreen, r, uv, DrawColor(alpha), s ? s->texture : nullptr, IsGrey());
}

}  // namespace engine

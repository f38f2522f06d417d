// Image geometry.
#include "platform/ui/Graphic.h"

#include "platform/render/Material.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Turns graphics and images into quads and triangles for the UI draw list. Populate receives a
// local rectangle and a matrix, and corners are transformed to the screen just before they are
// added. Image first resolves its sprite, then goes the radial way at once, or fits the aspect,
// cuts linear fills and ends in a sliced or single quad. All of these paths share the colour from
// DrawColor and the grey flag from IsGrey.
void EmitQuad(UiDrawList& out, const Matrix4& m, const Rect& r, Vector4 uv, Color c, const std::shared_ptr<Texture>& tex, bool grey) {
    Vector2 corners[4];
    const Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) corners[i] = Vector2(m * Vector4(local[i], 0, 1));
    out.AddQuad(corners, uv, c, tex, grey);
}
}  // namespace

// Tints multiply channel by channel, and a missing material counts as white. The alpha passed in
// scales only the opacity.
Color Graphic::DrawColor(float alpha) const {
    const Color m = material ? material->color : Color(1, 1, 1, 1);
    return {color.r * stateTint.r * m.r, color.g * stateTint.g * m.g, color.b * stateTint.b * m.b, color.a * stateTint.a * m.a * alpha};
}

bool Graphic::IsGrey() const { return material && material->shader == ShaderKind::UiGrey; }

// Only the flash shader hands its material on; the grey one travels as a flag with each quad, and
// other materials give null here.
std::shared_ptr<const Material> Graphic::EffectMaterial() const {
    if (material && material->shader == ShaderKind::UiFlash) return material;
    return nullptr;
}

void Graphic::Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha) {
    EmitQuad(out, toScreen, rect, {0, 0, 1, 1}, DrawColor(alpha), nullptr, IsGrey());
}

void Image::Awake() {
    // A material that is already set wins over the grey switch.
    if (mGrey && !material) material = Material::Grey();
}

std::shared_ptr<Sprite> Image::sprite() const {
    if (!mResolved) {
        // Set before loading, so a reference that fails to load is not tried again at each draw.
        mResolved = true;
        if (!mSpriteRef.empty() && !mSprite) mSprite = LoadSprite(mSpriteRef);
    }
    return mSprite;
}

void Image::setSprite(std::shared_ptr<Sprite> s) {
    mSprite = std::move(s);
    // Marks the sprite as settled, even when it is null; otherwise sprite() could load the stored
    // reference in its place.
    mResolved = true;
}

void Image::setSprite(const std::string& reference) {
    mSpriteRef = reference;
    mSprite = reference.empty() ? nullptr : LoadSprite(reference);
    mResolved = true;
}

void Image::SetNativeSize() {
    auto s = sprite();
    auto* rt = rectTransform();
    if (!s || !rt) return;
    rt->SetSizeWithCurrentAnchors(0, s->unitSize().x);
    rt->SetSizeWithCurrentAnchors(1, s->unitSize().y);
}

void Image::Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rectIn, float alpha) {
    auto s = sprite();
    Rect r = rectIn;
    Vector4 uv = s ? s->uv : Vector4(0, 0, 1, 1);
    // Without a sprite the material's own texture is drawn whole (an effect's override texture).
    const std::shared_ptr<Texture> plainTexture = !s && material ? material->mainTexture : nullptr;
    const Color c = DrawColor(alpha);
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    // Radial fills leave here, so aspect fitting, slicing and the linear cuts below do not apply
    // to them.
    if (fillMethod == FillMethod::Radial360) {
        if (f <= 0) return;
        PopulateRadial(out, toScreen, r, uv, c, s ? s->texture : plainTexture);
        return;
    }
    const bool sliced = type == Type::Sliced && s && s->hasBorder();
    if (!sliced && s && preserveAspect && s->size().x > 0 && s->size().y > 0 && r.width > 0 && r.height > 0) {
        // The longer side is shortened and the result centred: a 200 × 100 sprite in a 100 × 100
        // rectangle becomes 50 high and moves up by 25.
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
    // Linear fills cut the rectangle (and, for simple images, the sprite with it).
    if (fillMethod == FillMethod::Horizontal) {
        // For width 200 and fill 0.25 the cut is 150. Origin 1 keeps the right part by moving x by
        // 150, other values keep the left. The texture range shrinks alike, except for sliced
        // images, whose borders are laid out anew in the smaller rectangle.
        const float cut = r.width * (1 - f);
        if (fillOrigin == 1) {
            r.x += cut;
            if (!sliced) uv.x = uv.z - (uv.z - uv.x) * f;
        } else if (!sliced) {
            uv.z = uv.x + (uv.z - uv.x) * f;
        }
        r.width -= cut;
    } else if (fillMethod == FillMethod::Vertical) {
        const float cut = r.height * (1 - f);
        if (fillOrigin == 1) {
            r.y += cut;
            if (!sliced) uv.y = uv.w - (uv.w - uv.y) * f;
        } else if (!sliced) {
            uv.w = uv.y + (uv.w - uv.y) * f;
        }
        r.height -= cut;
    }
    // An empty linear fill ends here too, since its cut takes the whole side.
    if (r.width <= 0 || r.height <= 0) return;
    if (sliced) {
        PopulateSliced(out, toScreen, r, c, *s);
        return;
    }
    EmitQuad(out, toScreen, r, uv, c, s ? s->texture : plainTexture, IsGrey());
}

void Image::PopulateSliced(UiDrawList& out, const Matrix4& m, const Rect& r, Color c, const Sprite& s) const {
    // Converts border pixels to canvas units: 20 pixels at 2 pixels per unit and scale 1 are 10
    // units. The border is stored as left, bottom, right, top.
    const float k = borderScale / std::max(s.pixelsPerUnit, 1e-3f);
    float bl = s.border.x * k, bb = s.border.y * k, br = s.border.z * k, bt = s.border.w * k;
    // A rectangle narrower than its borders shrinks them alike.
    if (bl + br > r.width) {
        // Borders of 10 and 30 in a width of 20 get the factor 0.5 and become 5 and 15, so they
        // meet without crossing.
        const float q = r.width / (bl + br);
        bl *= q;
        br *= q;
    }
    if (bb + bt > r.height) {
        const float q = r.height / (bb + bt);
        bb *= q;
        bt *= q;
    }
    // Texture distance per sprite pixel. The borders in the texture keep their full pixel size
    // even when the drawn ones were shrunk above.
    const float du = (s.uv.z - s.uv.x) / std::max(s.pixelRect.z, 1.0f), dv = (s.uv.w - s.uv.y) / std::max(s.pixelRect.w, 1.0f);
    const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    const float us[4] = {s.uv.x, s.uv.x + s.border.x * du, s.uv.z - s.border.z * du, s.uv.z};
    const float vs[4] = {s.uv.y, s.uv.y + s.border.y * dv, s.uv.w - s.border.w * dv, s.uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // A side without a border, or borders that use up the whole rectangle, leave empty
            // cells.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            EmitQuad(out, m, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, c, s.texture, IsGrey());
        }
}

void Image::PopulateRadial(UiDrawList& out, const Matrix4& m, const Rect& r, Vector4 uv, Color c, const std::shared_ptr<Texture>& tex) const {
    constexpr float kTau = 6.28318530718f;
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    // A full turn is just the rectangle, so one quad replaces the fan.
    if (f >= 1.0f) {
        EmitQuad(out, m, r, uv, c, tex, IsGrey());
        return;
    }
    const Vector2 centre = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    const float origins[4] = {-kTau / 4, 0, kTau / 4, kTau / 2};  // bottom, right, top, left
    const float a0 = origins[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counter-clockwise with y upwards, so a clockwise sweep counts them down.
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float sweep = f * kTau;
    // Where a ray from the centre leaves the rectangle.
    auto edge = [&](float a) {
        const float cx = std::cos(a), sy = std::sin(a);
        // The ray leaves through whichever side it meets first. A ray almost parallel to a pair of
        // sides gets a huge distance for that pair, which avoids dividing by zero and lets the
        // other pair decide.
        const float t = std::min(std::abs(cx) > 1e-6f ? hw / std::abs(cx) : 1e9f, std::abs(sy) > 1e-6f ? hh / std::abs(sy) : 1e9f);
        return centre + Vector2(cx, sy) * t;
    };
    // Sweep positions: start, the corners passed, end.
    float stops[6];
    // Six places suffice: the start, up to four corners and the end.
    int n = 0;
    stops[n++] = 0;
    float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
    float inside[4];
    int ni = 0;
    for (float ca : corners) {
        // Expresses each corner as the angle travelled from the origin. From the top of a square,
        // clockwise, the top right corner lies at 45 degrees and the top left at 315. A fill of
        // 0.25 sweeps 90 degrees, so only the first is passed and the stops are 0, 45 and 90.
        float sPos = std::fmod((ca - a0) * dir, kTau);
        if (sPos < 0) sPos += kTau;
        // Corners at either end of the sweep are left out, as they would add triangles without
        // area.
        if (sPos > 1e-5f && sPos < sweep - 1e-5f) inside[ni++] = sPos;
    }
    // The corners were visited by their own angle, not by sweep position, so they must be put in
    // order before the fan is built.
    for (int i = 1; i < ni; ++i)  // at most four: an insertion sort
        for (int j = i; j > 0 && inside[j] < inside[j - 1]; --j) std::swap(inside[j], inside[j - 1]);
    for (int i = 0; i < ni; ++i) stops[n++] = inside[i];
    stops[n++] = sweep;
    auto uvAt = [&](Vector2 p) {
        return Vector2(uv.x + (uv.z - uv.x) * (p.x - r.xMin()) / r.width, uv.y + (uv.w - uv.y) * (p.y - r.yMin()) / r.height);
    };
    auto screen = [&](Vector2 p) { return Vector2(m * Vector4(p, 0, 1)); };
    // Builds a fan around the centre, one triangle between neighbouring stops. Since each corner
    // passed is a stop, both outer points of a triangle lie on the same side of the rectangle, and
    // its edge follows that side exactly.
    for (int i = 0; i + 1 < n; ++i) {
        const Vector2 a = edge(a0 + dir * stops[i]), b = edge(a0 + dir * stops[i + 1]);
        // Counter-clockwise order keeps the triangles facing the same way (culling is off anyway).
        const Vector2 p[3] = {screen(centre), screen(a), screen(b)};
        const Vector2 t[3] = {uvAt(centre), uvAt(a), uvAt(b)};
        out.AddTriangle(p, t, c, tex, IsGrey());
    }
}

}  // namespace engine

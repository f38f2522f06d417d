// Drawable interface elements: the Graphic base and Image (a sprite or a plain colour).
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string>

namespace engine {

struct UiDrawList;
struct Sprite;
class Material;
class Texture;

/// Base of everything drawn on a canvas. A subclass that draws nothing but keeps raycastTarget is
/// an invisible touch area.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    /// Hit by touches (the event step and the interface ray caster).
    bool raycastTarget = true;
    /// nullptr: the default interface material; Material::Grey() draws in grey; a "uiFlash"
    /// material adds its light sweep. The material's colour tints the element too.
    std::shared_ptr<Material> material;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    /// Adds this element's quads; `alpha` is the product of the canvas groups above.
    virtual void Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha);
    /// Colour after the button state tint and the groups' alpha.
    Color DrawColor(float alpha) const;
    bool IsGrey() const;
    /// The material when it draws with a shader of its own (the light sweep), else nullptr.
    std::shared_ptr<const Material> EffectMaterial() const;

    /// Set by a Button on its target graphic: pressed and disabled looks.
    Color stateTint{1, 1, 1, 1};

    template <class T>
    static void GraphicFields(FieldList<T>& f) {
        f.Add("color", &T::color, "colour and alpha, hex RRGGBB[AA] or [r, g, b(, a)]")
            .Add("raycastTarget", &T::raycastTarget, "hit by touches");
    }
};

/// An image: a sprite (from an atlas, or a whole texture) tinted by its colour, or a plain
/// rectangle of its colour without one.
///  Simple: the sprite stretched over the rectangle (preserveAspect keeps its proportions).
///  Sliced: a nine-slice: the sprite's border (set in the atlas) keeps its size, the middle
///          stretches: rounded panels and buttons of any size from one small sprite.
/// Filled images show only `fillAmount` of themselves: horizontally or vertically from
/// `fillOrigin`, or radially (a countdown clock) from the top, clockwise unless told otherwise.
/// A sliced image filled horizontally or vertically shrinks with its borders kept (a rounded bar).
class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    enum class Type { Simple = 0, Sliced = 1 };
    enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };
    Type type = Type::Simple;
    /// Keep the sprite's proportions inside the rectangle (simple images).
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    /// 0..1 of the image shown.
    float fillAmount = 1.0f;
    /// Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise (else counter-clockwise).
    bool fillClockwise = true;
    /// Sliced images: draw the middle too (false: only the frame).
    bool fillCenter = true;
    /// Sliced images: multiplies the border size (0.5 gives thinner edges).
    float borderScale = 1.0f;

    static void Fields(FieldList<Image>& f) {
        GraphicFields(f);
        f.Add("sprite", &Image::mSpriteRef, "\"AtlasPath:spriteName\" or the resource path of an image")
            .Add("grey", &Image::mGrey, "drawn in grey (locked cards)")
            .Add("imageType", &Image::type, "0 simple, 1 sliced (nine-slice by the sprite's border)")
            .Add("preserveAspect", &Image::preserveAspect, "keep the sprite's proportions")
            .Add("fillMethod", &Image::fillMethod, "0 whole, 1 horizontal, 2 vertical, 3 radial")
            .Add("fillAmount", &Image::fillAmount, "part shown when filled, 0..1")
            .Add("fillOrigin", &Image::fillOrigin, "horizontal 0 left 1 right; vertical 0 bottom 1 top; radial 0 bottom 1 right 2 top 3 left")
            .Add("fillClockwise", &Image::fillClockwise, "radial fills sweep clockwise")
            .Add("fillCenter", &Image::fillCenter, "sliced: draw the middle")
            .Add("borderScale", &Image::borderScale, "sliced: scale of the border");
    }

    std::shared_ptr<Sprite> sprite() const;
    void setSprite(std::shared_ptr<Sprite> s);
    /// Sets the sprite by reference text ("Atlas:name"); logged and cleared when it does not resolve.
    void setSprite(const std::string& reference);
    /// Sizes the rectangle to the sprite's size in canvas units.
    void SetNativeSize();
    void Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha) override;

protected:
    void Awake() override;

private:
    void PopulateSliced(UiDrawList& out, const Matrix4& m, const Rect& r, Color c, const Sprite& s) const;
    void PopulateRadial(UiDrawList& out, const Matrix4& m, const Rect& r, Vector4 uv, Color c, const std::shared_ptr<Texture>& tex) const;
    mutable std::shared_ptr<Sprite> mSprite;
    mutable bool mResolved = false;
    std::string mSpriteRef;
    bool mGrey = false;
};

}  // namespace engine

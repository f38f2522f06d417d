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

/// Base of everything drawn on a canvas. A subclass that draws nothing but keeps raycastTarget is
/// an invisible touch area.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    /// Hit by touches (the event step and the interface ray caster).
    bool raycastTarget = true;
    /// nullptr: the default interface material; Material::Grey() draws in grey.
    std::shared_ptr<Material> material;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    /// Adds this element's quads; `alpha` is the product of the canvas groups above.
    virtual void Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha);
    /// Colour after the button state tint and the groups' alpha.
    Color DrawColor(float alpha) const;
    bool IsGrey() const;

    /// Set by a Button on its target graphic: pressed and disabled looks.
    Color stateTint{1, 1, 1, 1};

    template <class T>
    static void GraphicFields(FieldList<T>& f) {
        f.Add("color", &T::color, "colour and alpha, hex RRGGBB[AA] or [r, g, b(, a)]")
            .Add("raycastTarget", &T::raycastTarget, "hit by touches");
    }
};

/// An image: a sprite (from an atlas, or a whole texture) tinted by its colour, or a plain
/// rectangle of its colour without one. Filled images show only `fillAmount` of themselves.
class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2 };
    /// Keep the sprite's proportions inside the rectangle.
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    /// 0..1 of the image shown from the left (horizontal) or the bottom (vertical).
    float fillAmount = 1.0f;

    static void Fields(FieldList<Image>& f) {
        GraphicFields(f);
        f.Add("sprite", &Image::mSpriteRef, "\"AtlasPath:spriteName\" or the resource path of an image")
            .Add("grey", &Image::mGrey, "drawn in grey (locked cards)")
            .Add("preserveAspect", &Image::preserveAspect, "keep the sprite's proportions")
            .Add("fillMethod", &Image::fillMethod, "0 whole, 1 horizontal fill, 2 vertical fill")
            .Add("fillAmount", &Image::fillAmount, "part shown when filled, 0..1");
    }

    std::shared_ptr<Sprite> sprite() const;
    void setSprite(std::shared_ptr<Sprite> s);
    /// Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    void Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha) override;

protected:
    void Awake() override;

private:
    mutable std::shared_ptr<Sprite> mSprite;
    mutable bool mResolved = false;
    std::string mSpriteRef;
    bool mGrey = false;
};

}  // namespace engine

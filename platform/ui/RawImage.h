// Raw images: a whole texture (a render, a photo, a generated picture) drawn without an atlas.
#pragma once

#include "platform/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

/// Draws `texture` (or the image at the resource path `texturePath`) over its rectangle, cut to
/// uvRect (x, y, width, height in texture coordinates; (0, 0, 1, 1) is the whole image).
class RawImage : public Graphic {
    ENGINE_COMPONENT(RawImage)
public:
    std::shared_ptr<Texture> texture;
    Vector4 uvRect{0, 0, 1, 1};

    static void Fields(FieldList<RawImage>& f) {
        GraphicFields(f);
        f.Add("texture", &RawImage::mTexturePath, "resource path of an image (Textures/x)").Add("uvRect", &RawImage::uvRect, "part of the image: x, y, width, height in 0..1");
    }
    /// The texture drawn (loaded from the resource path on first use); without one the material's
    /// own texture is drawn, else white.
    std::shared_ptr<Texture> currentTexture() {
        Resolve();
        return texture;
    }
    /// Sizes the rectangle to the texture's pixel size.
    void SetNativeSize();
    void Populate(UiDrawList& out, const Matrix4& toScreen, const Rect& rect, float alpha) override;

private:
    void Resolve();
    std::string mTexturePath;
    bool mResolved = false;
};

}  // namespace engine

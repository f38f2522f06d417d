#include "menus/ChangeUIColor.h"

#include "platform/render/Material.h"

namespace dravo {

void ChangeUIColor::Start() {
    engine::Image* img = GetComponent<engine::Image>();
    mImage = img;
    if (!img) return;
    // A private copy: other images sharing the material keep their colour.
    const auto base = img->material ? img->material : engine::Material::DefaultUi();
    img->material = std::make_shared<engine::Material>(*base);
}

void ChangeUIColor::LateUpdate() {
    if (engine::Image* img = mImage.Get(); img && img->material) img->material->SetColor("_Color", color);
}

}  // namespace dravo

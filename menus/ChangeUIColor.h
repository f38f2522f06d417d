// A material colour driver: an animated colour written into the image's own material after each frame.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"
#include "platform/ui/Graphic.h"

namespace dravo {

class ChangeUIColor : public engine::Behaviour {
    ENGINE_COMPONENT(ChangeUIColor)
public:
    engine::Color color{1, 1, 1, 1};

    static void Fields(engine::FieldList<ChangeUIColor>& f) { f.Add("color", &ChangeUIColor::color, "written into the material's _Color"); }

    ChangeUIColor() = default;
    ChangeUIColor(const ChangeUIColor& o) : Behaviour(o), color(o.color) {}

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Image> mImage;
};

}  // namespace dravo

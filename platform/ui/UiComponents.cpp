// Registration of the interface widgets beyond the basics (masks, sliders, toggles, scroll views, panel clips...).
#include "platform/ComponentRegistry.h"
#include "platform/anim/Animation.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchArea.h"

namespace engine {

void RegisterUiComponents() {
    ComponentRegistry::Register<RawImage>();
    ComponentRegistry::Register<TouchArea>();
    ComponentRegistry::Register<RectMask>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<Toggle>();
    ComponentRegistry::Register<ScrollView>();
    ComponentRegistry::Register<ContentSizeFitter>();
    ComponentRegistry::Register<Animation>();
}

}  // namespace engine

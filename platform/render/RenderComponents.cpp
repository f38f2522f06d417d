// Registration of the rendering, interface and particle components for prefab and scene files.
#include "platform/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

// Registers the rendering, particle and interface component types with ComponentRegistry in one
// call, then hands over to RegisterUiComponents for further ones. That function is declared here
// by hand, so it must keep taking no arguments and stay in namespace engine, or the link fails.
void RegisterUiComponents();

// Register takes the type as a template argument, so a component added to this list also needs its
// header included above.
void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<MeshFilter>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<BlobShadow>();
    ComponentRegistry::Register<ParticleEmitter>();
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasGroup>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Outline>();
    ComponentRegistry::Register<Shadow>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<HorizontalLayoutGroup>();
    ComponentRegistry::Register<VerticalLayoutGroup>();
    ComponentRegistry::Register<GridLayoutGroup>();
    RegisterUiComponents();
}

}  // namespace engine

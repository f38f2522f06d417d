// The pop-in of a panel: it fades in while its body swells past full size, then settles.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

class UIPopupAnimation : public engine::Behaviour {
    ENGINE_COMPONENT(UIPopupAnimation)
public:
    /// The panel's body.
    engine::Ref<engine::GameObject> pointTrans;

    static void Fields(engine::FieldList<UIPopupAnimation>& f) { f.Add("pointTrans", &UIPopupAnimation::pointTrans, "the panel's body"); }

    UIPopupAnimation() = default;
    UIPopupAnimation(const UIPopupAnimation& o) : Behaviour(o), pointTrans(o.pointTrans) {}

    /// Alpha 0 and body at 0.9, then 0.1 s to alpha 1 and scale 1.1, then 0.05 s to scale 1.
    void PlayPopupAnimation();

protected:
    void Awake() override;
    void OnEnable() override { PlayPopupAnimation(); }

private:
    engine::Ref<engine::CanvasGroup> mCanvasGroup;
};

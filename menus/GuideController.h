// The tutorial hints: a hand that slides from one point to another (a drag) and a pulsing circle (a tap).
#pragma once

#include "battle/IGuideHints.h"
#include "platform/Component.h"
#include "platform/EventSubscriptions.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/anim/Animation.h"
#include "platform/tween/Tween.h"

/// The root of "Prefabs/UI/GuideCanvas"; it lives until HIDE_GUIDE. Positions are canvas points.
class GuideController : public engine::Behaviour, public IGuideHints {
    ENGINE_COMPONENT(GuideController)
public:
    static constexpr const char* kPath = "Prefabs/UI/GuideCanvas";

    engine::Ref<engine::Image> bg;
    engine::Ref<engine::RectTransform> hand;
    engine::Ref<engine::RectTransform> circle;
    /// The press the hand shows before each slide, a clip of the guide's Animation.
    static inline const char* kHandClip = "GuideCanvasHandAni";

    static void Fields(engine::FieldList<GuideController>& f) {
        f.Add("bg", &GuideController::bg, "background dimming the screen")
            .Add("hand", &GuideController::hand, "the hand; its second child is the hand's image")
            .Add("circle", &GuideController::circle, "the tap circle");
    }

    GuideController() = default;

    /// A hand pressing at `pos` (the press clip), sliding to `destPos` in 1.2 s, fading in 0.1 s,
    /// resting 1 s; again and again until the guide goes.
    void ShowHandMove(engine::Vector3 pos, engine::Vector3 destPos) override;
    /// A circle at `pos` growing to 1.2 times in 0.5 s and back, for ever.
    void ShowCircleScale(engine::Vector3 pos) override;
    /// Hides both hints and destroys the guide.
    void DestroyGuide();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Image* HandImage() const;
    void StartHandLoop();
    engine::EventSubscriptions mEvents;
    engine::Ref<engine::Animation> mAnimation;
    engine::TweenPtr mHandLoop;
    engine::Vector2 mFrom{0, 0}, mTo{0, 0};
    float mShadowAlpha = 0;
};

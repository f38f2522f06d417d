// The tutorial hints: a hand that slides from one point to another (a drag) and a pulsing circle (a tap).
#pragma once

#include "battle/IGuideHints.h"
#include "platform/Component.h"
#include "platform/EventSubscriptions.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

/// The root of "Prefabs/UI/GuideCanvas"; it lives until HIDE_GUIDE. Positions are canvas points.
class GuideController : public engine::Behaviour, public IGuideHints {
    ENGINE_COMPONENT(GuideController)
public:
    static inline const char* kPath = "Prefabs/UI/GuideCanvas";

    engine::Ref<engine::Image> bg;
    engine::Ref<engine::RectTransform> hand;
    engine::Ref<engine::RectTransform> circle;
    /// Length of the press shown before each slide, seconds.
    float pressTime = 0.5f;

    static void Fields(engine::FieldList<GuideController>& f) {
        f.Add("bg", &GuideController::bg, "background dimming the screen")
            .Add("hand", &GuideController::hand, "the hand; its second child is the hand's image")
            .Add("circle", &GuideController::circle, "the tap circle")
            .Add("pressTime", &GuideController::pressTime, "press shown before each slide, seconds");
    }

    GuideController() = default;

    /// A hand pressing at `pos`, sliding to `destPos` in 1.2 s, fading, resting 1 s; again and again.
    void ShowHandMove(engine::Vector3 pos, engine::Vector3 destPos) override;
    /// A circle at `pos` growing to 1.2 times in 0.5 s and back, for ever.
    void ShowCircleScale(engine::Vector3 pos) override;
    /// Hides both hints and destroys the guide.
    void DestroyGuide();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Image* HandImage() const;
    engine::EventSubscriptions mEvents;
    bool mHandOn = false, mCircleOn = false;
    engine::Vector2 mFrom{0, 0}, mTo{0, 0};
    float mHandTime = 0, mCircleTime = 0;
};

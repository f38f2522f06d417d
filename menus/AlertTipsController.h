// The floating message: one short line over the screen that fades in and goes away by itself.
#pragma once

#include "foundation/TweenCanvasAlpha.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

/// Only one message is on screen at a time; a message asked for meanwhile is dropped.
class AlertTipsController : public engine::Behaviour {
    ENGINE_COMPONENT(AlertTipsController)
public:
    static inline const std::string path = "Prefabs/UI/TipsCanvas";
    /// A message is on screen.
    static inline bool isShow = false;  // static by design: one for the whole program

    engine::Ref<engine::RectTransform> groupRect;
    engine::Ref<tolvane::TweenCanvasAlpha> tweenalpha;
    engine::Ref<engine::Text> tips;
    engine::Ref<engine::Image> bg;
    float mShowTime = 2.0f;

    static void Fields(engine::FieldList<AlertTipsController>& f) {
        f.Add("groupRect", &AlertTipsController::groupRect, "rectangle placed at the requested position")
            .Add("tweenalpha", &AlertTipsController::tweenalpha, "the fade-in")
            .Add("tips", &AlertTipsController::tips, "the message label")
            .Add("bg", &AlertTipsController::bg, "the message's background")
            .Add("mShowTime", &AlertTipsController::mShowTime, "real seconds the message stays after its fade");
    }

    AlertTipsController() = default;

    /// Shows `msg` at a canvas position (the origin is the screen's centre); dropped while another shows.
    static void ShowTips(const std::string& msg, engine::Vector2 pos = {0, 0});
    void SetTipsMsg(const std::string& msg, engine::Vector2 pos);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    float mDuring = 0.3f;
    float mLastUpdateTime = 0;
    bool IsUpdate = false;
};

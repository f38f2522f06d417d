// The floating gold label of a kill: rises from the enemy's place, holds, fades, goes back to the pool.
#pragma once

#include "foundation/TweenCanvasAlpha.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cstdint>

class BattleShowGoldController : public engine::Behaviour {
    ENGINE_COMPONENT(BattleShowGoldController)
public:
    static constexpr const char* kPath = "Prefabs/UI/ShowGold";

    engine::Ref<engine::Text> goldNum;
    engine::Ref<tolvane::TweenCanvasAlpha> tweenalpha;
    engine::Ref<engine::RectTransform> groupRect;

    static void Fields(engine::FieldList<BattleShowGoldController>& f) {
        f.Add("goldNum", &BattleShowGoldController::goldNum, "the gold label")
            .Add("tweenalpha", &BattleShowGoldController::tweenalpha, "the fade-out")
            .Add("groupRect", &BattleShowGoldController::groupRect, "the label's rectangle, placed at the kill");
    }

    BattleShowGoldController() = default;

    /// A label from the object pool under `parent` at a canvas point.
    static BattleShowGoldController* Show(engine::GameObject* tpl, engine::Transform* parent, engine::Vector3 canvasPos, int32_t gold);
    void SetGoldInfo(int32_t gold, engine::Vector3 pos);
    bool showing() const { return IsUpdate; }

protected:
    void Update() override;

private:
    float mShowTime = 0.7f;
    float mDuring = 0.3f;
    bool IsUpdate = false;
    float mLastUpdateTime = 0;
};

// The coin flight: icons fade in at a start point, drop a little, then fly to a target and vanish.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <vector>

/// One flying icon.
struct FlyIconData {
    engine::Ref<engine::GameObject> data;
    engine::Ref<engine::RectTransform> dataRT;
    engine::Ref<engine::Image> mImage;
    engine::Vector3 startPos{0, 0, 0}, downPos{0, 0, 0}, endPos{0, 0, 0};
    float flyTime = 0;
    float speedDown = 0, speedUp = 0;
    bool flyDownComplete = false, flyUpComplete = false;
};

/// Plays ⌈Count⌉ icons per Play(); Complete runs once, when the last one has arrived, in game time.
class FlyIconAnim : public engine::Behaviour {
    ENGINE_COMPONENT(FlyIconAnim)
public:
    float Count = 10;
    engine::Ref<engine::Image> ImgClone;
    engine::Ref<engine::GameObject> posStart;
    engine::Ref<engine::GameObject> posEnd;
    float offsetX = 0.08f, offsetY = 0.1f;
    float downPosX = 0.01f, downPosY = 0.01f;
    float speedDownRatio = 1.0f, speedUpRatio = 1.2f;
    float alphaSpeed = 3.0f;
    /// Never run by the flight (kept for callers that set it).
    std::function<void()> ItemCall;
    std::function<void()> Complete;

    static void Fields(engine::FieldList<FlyIconAnim>& f) {
        f.Add("Count", &FlyIconAnim::Count, "icons per play (rounded up)")
            .Add("ImgClone", &FlyIconAnim::ImgClone, "the icon template")
            .Add("posStart", &FlyIconAnim::posStart, "where the icons appear")
            .Add("posEnd", &FlyIconAnim::posEnd, "where they fly to")
            .Add("offsetX", &FlyIconAnim::offsetX, "random spread of the start, x")
            .Add("offsetY", &FlyIconAnim::offsetY, "random spread of the start, y")
            .Add("downPosX", &FlyIconAnim::downPosX, "size of the first small drop, x")
            .Add("downPosY", &FlyIconAnim::downPosY, "size of the first small drop, y")
            .Add("speedDownRatio", &FlyIconAnim::speedDownRatio, "time factor of the drop")
            .Add("speedUpRatio", &FlyIconAnim::speedUpRatio, "time factor of the flight")
            .Add("alphaSpeed", &FlyIconAnim::alphaSpeed, "speed of the fade-in");
    }

    FlyIconAnim() = default;
    FlyIconAnim(const FlyIconAnim& o)
        : Behaviour(o), Count(o.Count), ImgClone(o.ImgClone), posStart(o.posStart), posEnd(o.posEnd), offsetX(o.offsetX), offsetY(o.offsetY),
          downPosX(o.downPosX), downPosY(o.downPosY), speedDownRatio(o.speedDownRatio), speedUpRatio(o.speedUpRatio), alphaSpeed(o.alphaSpeed) {}

    void Play();
    /// Ends the flight once every icon has arrived.
    void CheckUpdateComplete(int length);
    /// One frame of `time` seconds (Update calls it with the frame's game time).
    void OnInitAnimation(float time);
    void OnReset();
    const std::vector<FlyIconData>& icons() const { return DataList; }
    bool flying() const { return isInit || IsUpdate; }

protected:
    void Update() override;

private:
    engine::Vector3 LocalOf(engine::GameObject* go) const;
    void Place(FlyIconData& d, const engine::Vector3& p);
    std::vector<FlyIconData> DataList;
    float curTime = 0;
    bool isInit = false, IsUpdate = false, isArrived = false;
};

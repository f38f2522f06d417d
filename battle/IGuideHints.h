// What the battle screen asks of the tutorial hints (a hand showing a drag, a circle showing a tap).
#pragma once

#include "platform/Math.h"

/// Implemented by the guide of "Prefabs/UI/GuideCanvas"; positions are canvas points.
class IGuideHints {
public:
    virtual ~IGuideHints() = default;
    virtual void ShowHandMove(engine::Vector3 pos, engine::Vector3 destPos) = 0;
    virtual void ShowCircleScale(engine::Vector3 pos) = 0;
};

// A half line in world space: where picking and physics rays start and which way they go.
#pragma once

#include "platform/Math.h"

namespace engine {

struct Ray {
    Vector3 origin{0, 0, 0};
    /// Unit length.
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine

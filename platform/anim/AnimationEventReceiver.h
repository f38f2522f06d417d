// Interface of components that listen to the animation events of their object's clips.
#pragma once

#include "platform/anim/AnimationClip.h"

namespace engine {

/// Implemented by a component on the same object as a VertexAnimationPlayer or an Animator; every
/// such component hears every event of the clips played there, in clip-time order.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& evt) = 0;
};

}  // namespace engine

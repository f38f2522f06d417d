// Events of the interface panels that carry their own types; the rules and the kind of line are
// those of foundation/MsgType.h.
#pragma once

#include "platform/Event.h"
#include "platform/Math.h"

#include <cstdint>

class BoxRewardCard;

namespace tolvane {

class MenuMsgType {
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

public:
    /// the clicked `BoxRewardCard`. Sent by BoxRewardCard; heard by BoxRewardPanel.
    static inline const engine::Event<BoxRewardCard*> REFRESH_REWARD_CARD{"refresh_reward_card"};
};

}  // namespace tolvane

// Events of the battle screen that carry its own types; the rules and the kind of line are those
// of foundation/MsgType.h.
#pragma once

#include "platform/Event.h"
#include "platform/Math.h"

#include <cstdint>

class CampSoldierCellController;

namespace tolvane {

class BattleMsgType {
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

public:
    /// the `CampSoldierCellController` cell. Sent by CampController; heard by BattleController.
    static inline const engine::Event<CampSoldierCellController*> CAMP_RETURN_CELL_TO_BATTLE{"camp_return_cell_to_battle"};
};

}  // namespace tolvane

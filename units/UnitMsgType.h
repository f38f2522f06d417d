// Events of the units that carry their own types (areas, summons, marches); the rules and the kind
// of line are those of foundation/MsgType.h.
#pragma once

#include "platform/Event.h"
#include "platform/Math.h"
#include "units/AttackAreaParam.h"
#include "units/SoldierData.h"

#include <cstdint>

namespace tolvane {

class UnitMsgType {
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

public:
    /// centre position, float radius, `AttackAreaParam`. Sent by SkillBullet, SkillManager, TrapController; heard by BattleController.
    static inline const engine::Event<Vector3, float, AttackAreaParam> ATTACK_TARGET_IN_CIRCLE{"attack_target_in_circle"};
    /// centre position, size (two floats), `AttackAreaParam`. Sent by SkillManager, TrapController; heard by BattleController.
    static inline const engine::Event<Vector3, Vector2, AttackAreaParam> ATTACK_TARGET_IN_RECTANGLE{"attack_target_in_rectangle"};
    /// centre position, size (two floats), `AttackAreaParam`. Sent by SkillManager, TrapController; heard by BattleController.
    static inline const engine::Event<Vector3, Vector2, AttackAreaParam> ATTACK_TARGET_IN_SECTOR{"attack_target_in_sector"};
    /// `SoldierKindType`. Sent by SoldierController; heard by SoldierController.
    static inline const engine::Event<SoldierKindType> ENEMY_TROOPS_MARCH_END{"enemy_troops_march_end"};
    /// int64 `CallMonsterDefine` ID, int32, `SoldierData` of the caster, position. Sent by SkillManager; heard by BattleController.
    static inline const engine::Event<int64_t, int32_t, SoldierData, Vector3> CALL_MONSTER{"call_monster"};
};

}  // namespace tolvane

// The value carried by the three area-attack events: what a blow does and whom it is aimed at.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/// Built by skills, projectiles and traps; resolved by the battle against one of the two sides.
class AttackAreaParam {
public:
    std::int32_t damage = 0;
    /// Knock-back record; 0 or less for none.
    std::int64_t strikeID = 0;
    /// The attacker's heading about the vertical axis, degrees (sector blows).
    float soldierAngle = 0;
    /// Buffs given to every unit hit; may be absent.
    std::optional<std::vector<std::int64_t>> buffs;
    /// The attacker's current attack, handed to the buffs.
    std::int32_t atk = 0;
    /// True: the blow hits the side opposite the attacker; false: it buffs the attacker's own side.
    bool IsBuffForEnemy = false;
    /// The attacker's side.
    bool IsEnemy = false;

    AttackAreaParam() = default;
    /// A target type of 0 aims the blow at the other side.
    AttackAreaParam(std::int32_t damage_, std::int64_t strikeID_, float angle, std::optional<std::vector<std::int64_t>> buffs_,
                    std::int32_t atk_, std::int32_t targetType, bool isEnemy)
        : damage(damage_), strikeID(strikeID_), soldierAngle(angle), buffs(std::move(buffs_)), atk(atk_), IsBuffForEnemy(targetType == 0),
          IsEnemy(isEnemy) {}

    /// The buff list or nullptr, as the buff manager takes it.
    const std::vector<std::int64_t>* buffList() const { return buffs ? &*buffs : nullptr; }
};

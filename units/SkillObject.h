// One cast of a skill in its manager's queue: how many casts the launch still allows, and the
// projectiles a blow of it sends off.
#pragma once

#include "data/ArmySkillDefine.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>

class SoldierController;

class SkillObject : public std::enable_shared_from_this<SkillObject> {
public:
    /// Takes `LaunchNumber` casts, or without end when that is 0 or less. Made with make_shared:
    /// GetNextSkill may hand the object itself on.
    explicit SkillObject(const ArmySkillDefine& skill);

    /// The cast that follows this one, by this cast's record: this object while casts are left (a
    /// record without a next skill), a new object of the next record when it names one; none when
    /// the launch is over or the next record is missing. A chain so ends with its last record.
    std::shared_ptr<SkillObject> GetNextSkill();
    /// The record this cast plays: its clip, duration, effect and blow.
    const ArmySkillDefine& data() const { return mData; }
    /// No cast left: the next GetNextSkill ends the launch.
    void ClearLanuchNum() { mCurLanuchNum = 0; }

    /// Sends one projectile of the bullet table after its random delay: at `target` while it still
    /// exists at that time, else at `destPos`. `offset` moves the drop point (team-skill spreads).
    void EmiteBullet(std::int64_t bulletID, std::int32_t atk, const engine::Vector3& spawnPos, bool isEnemy, SoldierController* target,
                     const engine::Vector3& destPos, const engine::Vector3& offset);

private:
    ArmySkillDefine mData;
    std::int32_t mCurLanuchNum = 0;
};

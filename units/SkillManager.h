// A unit's skill runner. The skill table is not wired in yet: a launched skill casts nothing and
// ends on the unit's next frame, so a unit fights by melee only and whatever waits for a skill's end
// (the enemies' team skills before the march) goes on. The operations are those the unit calls.
#pragma once

#include <cstdint>

class SoldierController;

class SkillManager {
public:
    explicit SkillManager(SoldierController* obj) : mSoldier(obj) {}

    /// Starts a skill; false when refused (no unit, no skill). Nothing is cast yet: the skill ends
    /// on the next OnUpdate, which tells the unit through SkillFinished.
    bool LaunchSkill(std::int64_t skillID);
    /// One timer step, called by the unit every frame.
    void OnUpdate();
    /// A cast is in progress (never, until skills are launched).
    bool IsLaunchingSkill() const { return mCurSkill && mSkillUpdate; }
    /// Shows the current skill's effect; from the unit's SkillEffectEvt.
    void SkillEffect();
    /// Performs the current skill's blow; from the unit's SkillAttackEvt.
    void SkillAttack();
    /// Ends an open-ended cast.
    void StopSkill();
    /// The battle is over: no skill step runs any more.
    void GameEnd() { mSoldier = nullptr; }

    SoldierController* soldier() const { return mSoldier; }

private:
    SoldierController* mSoldier = nullptr;
    bool mCurSkill = false;
    bool mSkillUpdate = false;
    bool mBeginSkill = false;
    std::int64_t mEndingSkill = 0;  // launched, to be reported finished on the next step
};

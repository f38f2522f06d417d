#include "units/SkillManager.h"

#include "units/SoldierController.h"

bool SkillManager::LaunchSkill(std::int64_t skillID) {
    if (!mSoldier || skillID <= 0) return false;
    mEndingSkill = skillID;
    return true;
}

void SkillManager::OnUpdate() {
    if (!mSoldier) return;
    if (mEndingSkill > 0) {
        const std::int64_t id = mEndingSkill;
        mEndingSkill = 0;
        mSoldier->SkillFinished(id);
    }
}

void SkillManager::SkillEffect() {
    if (!mSoldier || !IsLaunchingSkill()) return;
}

void SkillManager::SkillAttack() {
    if (!mSoldier || !IsLaunchingSkill()) return;
}

void SkillManager::StopSkill() {
    mBeginSkill = false;
    mSkillUpdate = false;
    mCurSkill = false;
}

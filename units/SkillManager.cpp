#include "units/SkillManager.h"

bool SkillManager::LaunchSkill(std::int64_t skillID) {
    // Refused like a launch while another is under way: nothing is cast yet.
    (void)skillID;
    return false;
}

void SkillManager::OnUpdate() {
    if (!mSoldier || !mSkillUpdate) return;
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

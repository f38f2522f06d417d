/*
 * Runs a summoned monster from arrival to removal. MonsterInfo records the summoner and starts the
 * life clock; OnUpdate then picks the animator state, checks the clock and refreshes the army
 * centre that GetTeamSkillBulletPos aims by. Running out of time and losing the last summoner both
 * end in SoldierDead, which acts once. The number of summoners also sets how many bullets a shared
 * monster fires.
 */
#include "units/MonsterController.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "units/IBattleField.h"
#include "units/SkillManager.h"
#include "units/BattleClock.h"

#include <algorithm>

using engine::Vector3;

void MonsterController::Awake() {
    SoldierController::Awake();
    mKulouAnim = GetComponent<engine::Animator>();
}

void MonsterController::PlayState(const char* state) {
    // OnUpdate asks for the same state frame after frame; the name check keeps that from
    // restarting the clip.
    if (mKulouAnim && mKulouAnim->currentStateName() != state) mKulouAnim->Play(state);
}

void MonsterController::MonsterInfo(std::int64_t fID, std::int32_t fInstanceID, float liveTime, std::int32_t callType) {
    mFatherID = fID;
    mIsSpecialMonster = callType > 0;
    mLiveTime = liveTime;
    mLastUpdateTime = mLiveUpdateTime = BattleClock::RealNs();
    // A stationary monster only acts through its skill.
    if (!mAgent && sData.skillID > 0 && mSkillMgr) mSkillMgr->LaunchSkill(sData.skillID);
    AddFatherInstanceID(fInstanceID);
    PlayState("New State");
    PlayState("appear");
}

void MonsterController::AddFatherInstanceID(std::int32_t instanceID) {
    if (std::find(mFatherInstanceIDList.begin(), mFatherInstanceIDList.end(), instanceID) == mFatherInstanceIDList.end())
        mFatherInstanceIDList.push_back(instanceID);
}

bool MonsterController::KillByFather(std::int64_t fID, std::int32_t fInstanceID) {
    if (fID != mFatherID || IsDead) return false;
    const auto it = std::find(mFatherInstanceIDList.begin(), mFatherInstanceIDList.end(), fInstanceID);
    if (it == mFatherInstanceIDList.end()) return false;
    mFatherInstanceIDList.erase(it);
    // With summoners 7 and 9, the death of 7 just shortens the list and returns false; the death
    // of 9 empties it and kills the monster.
    if (!mFatherInstanceIDList.empty()) return false;
    engine::Log::Info("monster {} at ({:.1f}, {:.1f}) vanishes with its last summoner", sData.nameAlise, position().x, position().z);
    SetHp(0);
    SoldierDead();
    return true;
}

std::vector<std::int64_t> MonsterController::ModifyBulletList(const std::vector<std::int64_t>& list) const {
    if (list.size() != 1) return list;
    const size_t n = mFatherInstanceIDList.size();
    const size_t copies = n < 4 ? 2 : n <= 6 ? 3 : n <= 9 ? 4 : 5;
    return std::vector<std::int64_t>(copies, list.front());
}

std::vector<std::int64_t> MonsterController::SkillBulletList(const std::vector<std::int64_t>& bulletIDs, std::vector<Vector3>& offsets) {
    offsets.clear();
    if (!mIsSpecialMonster) return bulletIDs;
    std::vector<std::int64_t> list = ModifyBulletList(bulletIDs);
    // Spread evenly over 20 units of z, from -10 to +10.
    const float n = static_cast<float>(list.size());
    // Three bullets get the z offsets -5, 0 and 5 (20 / 4 * i - 10); the two ends stay free.
    for (size_t i = 1; i <= list.size(); ++i) offsets.emplace_back(0, 0, 20.0f / (n + 1) * static_cast<float>(i) - 10.0f);
    return list;
}

void MonsterController::CalculateArmyCenterPos() {
    if (!mBattleMgr) return;
    mArmyCenterPos = sData.isEnemy ? mBattleMgr->CalculateKnightCenterPos() : mBattleMgr->CalculateEnemyCenterPos();
}

void MonsterController::OnUpdate() {
    SoldierController::OnUpdate();
    // A dead monster remains for half a second; stopping here leaves its going clip in place.
    if (IsDead) return;
    // The base melee plays its clips on the unit's clip player; a monster shows them on its states.
    const bool casting = mSkillMgr && mSkillMgr->IsLaunchingSkill();
    if (!casting && mKulouAnim && mKulouAnim->currentStateName() != "appear") PlayState(IsAttacking ? "attack" : "New State");
    if (BattleClock::RealSince(mLiveUpdateTime) > mLiveTime) {
        SetHp(0);
        SoldierDead();
        return;
    }
    CalculateArmyCenterPos();
}

void MonsterController::PlaySkillAction(const std::string& actionName) {
    (void)actionName;
    if (mKulouAnim) {
        // Play is called directly, past PlayState's name check, so a second cast in a row plays
        // the clip again.
        mKulouAnim->Play("New State");
        mKulouAnim->Play("attack");
    }
    SkillEffectEvt("");
    SkillSoundEvt("");
    SkillAttackEvt(0);
}

void MonsterController::SoldierDead() {
    if (IsDead) return;  // a monster dies once, whoever kills it first
    // Set before LeaveBattle, so a call that comes back here from it stops at the check above.
    IsDead = true;
    LeaveBattle(sData.killMoney);
    PlayState("disappear");
    engine::GameObject::Destroy(gameObject(), 0.5f);
}

Vector3 MonsterController::GetTeamSkillBulletPos() {
    // Zero stands for no known centre. Otherwise a centre at x = 30 and a monster at z = 7 give x
    // = 20, z = 7.
    if (mArmyCenterPos == Vector3(0)) return SoldierController::GetTeamSkillBulletPos();
    return Vector3(mArmyCenterPos.x - 10, mArmyCenterPos.y, position().z);
}

Vector3 MonsterController::GetBulletSpawnPos() { return arrowSpawner ? arrowSpawner->transform().position() : position(); }

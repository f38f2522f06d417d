/*
 * Drives a cavalry unit's charge as a small state machine stepped by OnUpdate: approach the
 * target, deal damage in contact, then run out beyond it. Whether LaunchSkill succeeds decides
 * between a rush through the target and a plain melee that stays on it. The team skill takes a
 * separate path, walking to the end line and stopping the skill there. Both paths may switch
 * obstacle avoidance off, and ModifyAgentCollisionQuality puts it back.
 */
#include "units/HorseSoldierController.h"

#include "foundation/Utils.h"
#include "platform/Random.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "units/IBattleField.h"
#include "units/SkillManager.h"
#include "units/BattleClock.h"

#include <algorithm>

using engine::Vector3;

void HorseSoldierController::OnStart() {
    SoldierController::OnStart();
    mRadius = engine::Random::Range(10.0f, 15.0f);
}

SoldierController* HorseSoldierController::FindFarTargetByKind(const std::vector<SoldierController*>& armyList,
                                                              const std::vector<SoldierKindType>& kindFilter, std::int32_t& soldierCount) const {
    soldierCount = 0;
    SoldierController* best = nullptr;
    float far = 0;
    const Vector3 self = position();
    for (SoldierController* s : armyList) {
        if (!s || !s->IsNormalState()) continue;
        if (std::find(kindFilter.begin(), kindFilter.end(), s->sData.kind) == kindFilter.end()) continue;
        ++soldierCount;
        const float d = glm::distance(s->position(), self);
        if (d > far) {
            far = d;
            best = s;
        }
    }
    return best;
}

SoldierController* HorseSoldierController::FindTarget() {
    if (!mArmyList) return nullptr;
    // The counts start at INT32_MAX so that each group is searched at least once; the search
    // overwrites its count, and a 0 closes the group. The last group has no such test and is
    // searched whenever the others yield nothing.
    if (mArrowSoldierCount > 0) {
        SoldierController* t = FindFarTargetByKind(*mArmyList, mArrowKindFilters, mArrowSoldierCount);
        if (t) return t;
    }
    if (mInfantrySoldierCount > 0) {
        SoldierController* t = FindFarTargetByKind(*mArmyList, mInfantryKindFilters, mInfantrySoldierCount);
        if (t) return t;
    }
    return FindFarTargetByKind(*mArmyList, mHorseKindFilters, mHorseSoldierCount);
}

void HorseSoldierController::Head(const Vector3& dest) {
    // A path request per frame would queue the crowd; a new one only when the point moved.
    if (mHasDest && glm::distance(dest, mLastDest) < 0.25f) return;
    mAgent->SetDestination(dest);
    mLastDest = dest;
    mHasDest = true;
}

void HorseSoldierController::EndCharge() {
    mSkillMgr->StopSkill();
    ModifyAgentCollisionQuality();
    // Clearing this lets the next approach launch the skill again.
    hasLaunchSkill = false;
    atkDirect = AtkTargetDirect::before;
}

void HorseSoldierController::OnUpdate() {
    SoldierController* target = CurTarget.Get();
    engine::GameObject* node = mCurTargetTran.Get();
    // Losing the target or leaving ReadyForFight falls back to the approach phase. hasLaunchSkill
    // is kept, so an interrupted charge does not launch its skill a second time.
    if (!target || !node || !mSkillMgr || !mAgent || !mAgent->enabled() || State != EnemyState::ReadyForFight) {
        atkDirect = AtkTargetDirect::before;
        IsAttacking = false;
        return;
    }
    const Vector3 self = position();
    const Vector3 tp = node->transform().position();
    const float d = glm::distance(tp, self);
    const float s = mAgent->stoppingDistance + kReachSlack;
    // Phase timers run on real time, while the contact damage below scales with game time.
    const int64_t now = BattleClock::RealNs();

    switch (atkDirect) {
        case AtkTargetDirect::before:
            IsAttacking = false;
            mAgent->isStopped = false;
            if (d <= s) {
                rushDestPos = mRush ? tolvane::Utils::GetPosOutLine(self, tp, mRadius) : tp;
                rushDestPos.y = mRush ? self.y : rushDestPos.y;
                // Forces a fresh path request even if the end point lies within 0.25 of the last
                // one.
                mHasDest = false;
                Head(rushDestPos);
                // Looking at one's own position gives no direction, so the turn is skipped there.
                if (glm::distance(Vector3(rushDestPos.x, self.y, rushDestPos.z), self) > 1e-4f)
                    transform().LookAt(Vector3(rushDestPos.x, self.y, rushDestPos.z));
                atkDirect = AtkTargetDirect::middle;
            } else {
                if (!hasLaunchSkill) {
                    // Tried once per charge, on the first frame out of reach; the result fixes
                    // mRush for the phases that follow.
                    mRush = mSkillMgr->LaunchSkill(sData.skillID);
                    hasLaunchSkill = true;
                    if (mRush) {
                        // Lets the rider run through the crowd instead of steering around it.
                        mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
                        engine::Log::Debug("cavalry at ({:.1f}, {:.1f}) charges at ({:.1f}, {:.1f}) (skill {})", self.x, self.z, tp.x, tp.z, sData.skillID);
                    }
                }
                Head(tp);
            }
            break;
        case AtkTargetDirect::middle:
            if (d <= s) {
                IsAttacking = true;
                // GetDamage acts as damage per second of contact: 20 costs 1 hit point in a 0.05 s
                // frame.
                target->ReduceHp(engine::Time::deltaTime() * static_cast<float>(GetDamage(target->stats().CurDef)));
                if (mRush) break;  // runs on through the target
                Head(tp);
                if (glm::distance(Vector3(tp.x, self.y, tp.z), self) > 1e-4f) transform().LookAt(Vector3(tp.x, self.y, tp.z));
                PlayClip(mAnim_Atk);
                mSkillMgr->StopSkill();
                ModifyAgentCollisionQuality();
                hasLaunchSkill = false;
                // Renewed on each frame in reach, so the one-second limit below counts from the
                // moment contact was lost.
                mAfterCheckUpdate = now;
            } else if (mRush) {
                // A rush that has left the target's reach goes on to its end point rather than
                // turning back.
                IsAttacking = false;
                atkDirect = AtkTargetDirect::after;
                mAfterCheckUpdate = now;
            } else if (engine::Time::Seconds(now - mAfterCheckUpdate) > 1.0f) {
                IsAttacking = false;
                mAfterCheckUpdate = now;
                atkDirect = AtkTargetDirect::before;
                PlayRunAction();
                ClearTarget();
            }
            break;
        case AtkTargetDirect::after:
            IsAttacking = false;
            // The run-out ends at the charge's end point, or a second after leaving the target.
            if (glm::distance(rushDestPos, self) <= s) {
                if (glm::distance(Vector3(tp.x, self.y, tp.z), self) > 1e-4f) transform().LookAt(Vector3(tp.x, self.y, tp.z));
                EndCharge();
            } else if (engine::Time::Seconds(now - mAfterCheckUpdate) > 1.0f) {
                mAfterCheckUpdate = now;
                ClearTarget();
                EndCharge();
            }
            break;
    }
}

void HorseSoldierController::ModifyAgentCollisionQuality() {
    if (mAgent) mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::HighQualityObstacleAvoidance;
}

void HorseSoldierController::HandleLaunchTeamSkill() {
    SoldierController::HandleLaunchTeamSkill();
    // Tested after the base call, because the state that call leaves behind decides whether the
    // skill is under way.
    if (State == EnemyState::LaunchTeamSkill && sData.kind == SoldierKindType::Cavalry && mAgent)
        mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
}

void HorseSoldierController::HandleTeamSkillFinished() {
    IsFinishTeamSkill = true;
    State = EnemyState::ReadyForFight;  // cavalry do not march
    ModifyAgentCollisionQuality();
}

void HorseSoldierController::TeamSkillWalking() {
    // The zero vector means no point chosen yet. The end-line point is picked once and then kept,
    // and CheckArmyArriveEndLine waits until it is set.
    if (mTeamSkillTargetPos == Vector3(0)) mTeamSkillTargetPos = GetEndLinePos();
    if (!mAgent || !mAgent->enabled()) return;
    mAgent->isStopped = false;
    mAgent->SetDestination(mTeamSkillTargetPos);
}

void HorseSoldierController::CheckArmyArriveEndLine() {
    if (State != EnemyState::LaunchTeamSkill || !mSkillMgr || mTeamSkillTargetPos == Vector3(0)) return;
    if (glm::distance(mTeamSkillTargetPos, position()) <= 0.5f) mSkillMgr->StopSkill();
}

/*
 * Drives one soldier's skill casts through a queue and a single countdown. LaunchSkill accepts a
 * record and, at once or after a delay, queues a cast; OnUpdate starts it when the countdown drops
 * below zero. When the countdown next runs out, EndCast either queues the follow-up cast or lets
 * Finish release the manager. SkillEffect and SkillAttack work on the record that CastData
 * selects. mBeginSkill stays set from the accepted launch to Finish and turns other launches away
 * meanwhile.
 */
#include "units/SkillManager.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "foundation/GameCoroutine.h"
#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "units/AttackAreaParam.h"
#include "units/BuffManager.h"
#include "units/SkillObject.h"
#include "units/SoldierController.h"
#include "units/TrapController.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

using engine::Vector2;
using engine::Vector3;
using tolvane::MsgType;

SkillManager::SkillManager(SoldierController* obj) : mSoldier(obj) {}

SkillManager::~SkillManager() { ClearSkillEffect(); }

// ---- launching ----

bool SkillManager::LaunchSkill(std::int64_t skillID) {
    if (skillID <= 0 || !mSoldier || !mSoldier->IsNormalState()) return false;
    if (mBeginSkill) return false;
    const ArmySkillDefine* rec = DataManager::Instance().csvData.GetArmySkillByID(skillID);
    if (!rec) return false;
    // Only an accepted launch takes the record: a refused one must not change the running skill's
    // cool-down, duration or blow.
    mSkillData = *rec;
    if (mSkillData->EffectAttachPos.size() == 3) {
        const auto& p = mSkillData->EffectAttachPos;
        mSoldier->ModifyEffectNodePos(Vector3(p[0], p[1], p[2]));
    }
    if (mSkillData->DelayTime > 0) {
        // Taken already during the wait, so a second launch cannot replace the record the delayed
        // call will use.
        mBeginSkill = true;
        float delay = mSkillData->DelayTime;
        if (mSkillData->skillType == 0) delay += engine::Random::Range(GlobalConstant::MinSkillDelayOffset, GlobalConstant::MaxSkillDelayOffset);
        // The unit may be gone when the call runs; its manager then went with it.
        engine::Ref<SoldierController> unit(mSoldier);
        tolvane::GameCoroutine::DelayedCall(
            [unit, self = this] {
                // The comparison with self also covers a unit that is alive but has another
                // manager by now; self is used only after it holds.
                if (SoldierController* u = unit.Get(); u && u->skillMgr() == self) self->LaunchSkillImmediately();
            },
            delay);
    } else {
        LaunchSkillImmediately();
    }
    return true;
}

void SkillManager::LaunchSkillImmediately() {
    if (!mSoldier || !mSkillData) return;
    mBeginSkill = true;
    mSkillQueue.push_back(std::make_shared<SkillObject>(*mSkillData));
    // The countdown runs only while this is set, and its value is left alone here: a cool-down
    // left by Finish is served now, before the cast starts.
    mSkillUpdate = true;
    mSoldier->SkillStopWalking();
}

// ---- the timer ----

void SkillManager::OnUpdate() {
    if (!mSkillUpdate || !mSoldier || mSoldier->IsDead || !mSkillData) return;
    mSkillCoolTimeDelta -= engine::Time::deltaTime();
    if (mSkillCoolTimeDelta >= 0) return;

    if (!mSkillQueue.empty()) {
        mCurSkill = mSkillQueue.front();
        mSkillQueue.pop_front();
        const ArmySkillDefine& c = mCurSkill->data();
        // mCurSkill is set before this call because a monster strikes inside it, and SkillAttack
        // needs the cast to emit bullets.
        mSoldier->PlaySkillAction(c.SkillAction);
        if (!mSoldier) return;  // a monster's blow comes with its clip and may end the battle
        // The largest float does not shrink when a frame's time is taken from it, so a cast with
        // StopSkillType above 0 lasts until StopSkill.
        mSkillCoolTimeDelta = c.StopSkillType > 0 ? std::numeric_limits<float>::max() : c.SkillDuring;
        if (c.Movable > 0) mSoldier->SkillResumeWalking(false, c.MoveSpeed, c.skillType > 0);
        return;
    }
    EndCast();
}

void SkillManager::EndCast() {
    // Both values are read before mCurSkill changes, because CastData follows it.
    const bool walked = CastData().Movable > 0;
    const float coolTime = CastData().CoolTime;
    if (walked) {
        mSoldier->SkillStopWalking();
        mSoldier->RestoreMoveSpeed();  // the cast set the agent's speed
    }
    ClearSkillEffect();  // kept effects belong to the cast that made them
    // StopSkill emptied the queue while a cast was still waiting, so there is no running cast
    // whose chain needs cancelling.
    if (mStopingSkill && !mCurSkill) {
        Finish();
        mIsLaunchSkillEffect = false;
        return;
    }
    if (mStopingSkill) mCurSkill->ClearLanuchNum();
    std::shared_ptr<SkillObject> next = mCurSkill ? mCurSkill->GetNextSkill() : nullptr;
    mCurSkill = next;
    // A follow-up waits for coolTime in the queue with mBeginSkill still set. When stopping it is
    // dropped, whatever GetNextSkill returned.
    if (next && !mStopingSkill) {
        mSkillQueue.push_back(next);
        mSkillCoolTimeDelta = coolTime;
        mCurSkill.reset();
    } else {
        Finish();
    }
    mIsLaunchSkillEffect = false;
}

// A follow-up cast is read through its own object. With no cast running mSkillData must be set,
// and the reference is good only as long as the cast behind it.
const ArmySkillDefine& SkillManager::CastData() const { return mCurSkill ? mCurSkill->data() : *mSkillData; }

void SkillManager::Finish() {
    mSkillCoolTimeDelta = mSkillData->StopSkillType > 0 ? horseSkillCoolTime : mSkillData->CoolTime;
    mCurSkill.reset();
    // Comes before mBeginSkill is cleared, so a launch made from inside the soldier's
    // SkillFinished is refused.
    SkillFinished();
    mBeginSkill = false;
    mStopingSkill = false;
}

void SkillManager::SkillFinished() {
    mSkillUpdate = false;
    if (mSoldier && mSkillData) mSoldier->SkillFinished(mSkillData->ID);
}

void SkillManager::StopSkill() {
    if (!IsMaxCoolTime()) return;
    // The next update in which time has passed takes this below zero and, the queue being empty,
    // runs EndCast.
    mSkillCoolTimeDelta = 0;
    mSkillQueue.clear();
    ClearSkillEffect();
    mStopingSkill = true;
}

// Holds for a cast that waits to be stopped, but also for a timed one with more than CoolTime
// left: SkillDuring 6 and CoolTime 2 give true for the first 4 seconds.
bool SkillManager::IsMaxCoolTime() const { return mSkillData && mSkillCoolTimeDelta > CastData().CoolTime; }

// ---- effects ----

void SkillManager::ClearSkillEffect() {
    for (auto it = mSkillEffects.rbegin(); it != mSkillEffects.rend(); ++it)
        if (engine::GameObject* fx = it->Get()) engine::GameObject::Destroy(fx);
    mSkillEffects.clear();
}

void SkillManager::SkillEffect() {
    if (!mSoldier || !mSkillData || mIsLaunchSkillEffect) return;
    const ArmySkillDefine& c = CastData();
    if (c.SkillEffect.empty()) return;
    // Limits a cast to one effect, however often this is called; EndCast clears the flag for the
    // next cast.
    mIsLaunchSkillEffect = true;
    const std::string attach = c.EffectAttach.empty() ? std::string() : c.EffectAttach.front();
    const float during = c.EffectDuring.empty() ? 0.0f : c.EffectDuring.front();
    PlayAttackEffect(c.SkillEffect.front(), attach, during);
}

engine::Quaternion SkillManager::EffectRotation() const {
    const engine::Quaternion r = mSoldier->transform().localRotation();
    return mSoldier->IsEnemy() ? engine::Quat::Euler(0, 90, 0) * r : r;
}

void SkillManager::PlayAttackEffect(const std::string& skillEffect, const std::string& effectAttach, float durtion) {
    if (!mSoldier) return;
    const std::string path = fmt::format("Prefabs/Effects/{0}", skillEffect);
    engine::GameObject* node = mSoldier->effectAttachNode.Get();
    engine::Transform* nodeTr = node ? &node->transform() : &mSoldier->transform();
    // Zero or more is a timed effect; one with a negative time, such as -1, is kept in
    // mSkillEffects until the cast ends or is stopped. effectAttach is only tested for being
    // empty: the node is the same either way.
    if (durtion >= 0) {
        if (!effectAttach.empty()) tolvane::Utils::PlayEffectWithName(path, nodeTr, durtion);
        else tolvane::Utils::PlayEffectWithName(path, nodeTr->position(), EffectRotation(), durtion);
        return;
    }
    const engine::GameObject* tpl = engine::Resources::LoadTemplate(path);
    if (!tpl) return;
    engine::GameObject* fx = nullptr;
    if (effectAttach.empty()) {
        fx = tolvane::Utils::PlayEffectNoDestroy(tpl, nullptr);
        if (fx) {
            fx->transform().setPosition(nodeTr->position());
            fx->transform().setLocalRotation(EffectRotation());
        }
    } else {
        fx = tolvane::Utils::PlayEffectNoDestroy(tpl, nodeTr);
    }
    if (fx) mSkillEffects.emplace_back(fx);
}

// ---- the blow ----

void SkillManager::SkillAttack() {
    if (!mSoldier || !mSkillData) return;
    const ArmySkillDefine& s = CastData();
    if (!s.SkillSound.empty()) tolvane::SoundManager::Instance().PlaySoundByName(s.SkillSound.front());
    SendSkillAttackMsg();
    if (!mSoldier) return;  // the blow may have ended the battle
    // The blow just sent may have felled CurTarget, so a target is looked for again before the
    // bullets are aimed.
    if (!s.BulletIDs.empty() && mSoldier->State == SoldierController::EnemyState::ReadyForFight) mSoldier->OnFindTargetUpdate();

    const Vector3 spawn = mSoldier->GetBulletPos();
    std::vector<Vector3> offsets;
    const std::vector<std::int64_t> bullets = mSoldier->SkillBulletList(s.BulletIDs, offsets);
    SkillObject* cast = mCurSkill.get();
    // Without a running cast no bullet leaves, though the trap and summons below are still
    // handled.
    for (size_t i = 0; i < bullets.size() && cast; ++i) {
        const std::int64_t id = bullets[i];
        if (id <= 0) continue;
        if (s.skillType != 0) {
            // Offsets count only when there is one for each bullet; a list left empty gives zero.
            const Vector3 offset = offsets.size() == bullets.size() ? offsets[i] : Vector3(0);
            cast->EmiteBullet(id, mSoldier->stats().CurAtk, spawn, mSoldier->IsEnemy(), nullptr, mSoldier->GetTeamSkillBulletPos(), offset);
        } else if (SoldierController* t = mSoldier->CurTarget.Get(); t && t->IsNormalState()) {
            // A type 0 bullet needs a current target in its normal state; without one it is not
            // emitted.
            cast->EmiteBullet(id, mSoldier->stats().CurAtk, spawn, mSoldier->IsEnemy(), t, Vector3(0), Vector3(0));
        }
    }
    TrapController::AddTrap(s.TrapID, spawn, mSoldier->stats().CurAtk, mSoldier->IsEnemy());
    if (s.CallID > 0)
        engine::EventBus::Broadcast(tolvane::UnitMsgType::CALL_MONSTER, s.CallID, mSoldier->GetInstanceID(),
                                    mSoldier->sData, mSoldier->position());
}

void SkillManager::SendSkillAttackMsg() {
    if (!mSoldier || !mSkillData) return;
    const ArmySkillDefine& s = CastData();
    const std::int64_t product = static_cast<std::int64_t>(s.DamageRate) * mSoldier->stats().CurAtk;
    // DamageRate is a percentage and the result is rounded up: a rate of 150 with attack 33 gives
    // 49.5, so 50. The product is made in 64 bits to keep large values from overflowing.
    const auto damage = static_cast<std::int32_t>(std::ceil(static_cast<float>(product) * 0.01f));
    AttackAreaParam param(damage, s.StrikeID, mSoldier->transform().eulerAngles().y, s.BuffIDs, mSoldier->stats().CurAtk, s.SkillTargetType,
                          mSoldier->IsEnemy());
    const Vector3 centre = mSoldier->position();
    switch (static_cast<SoldierController::AttackAreaType>(s.AreaType)) {
        case SoldierController::AttackAreaType::None:
            // Without an area no strike message goes out; with SkillTargetType above 0 the
            // caster's own buff manager takes the buffs.
            if (s.SkillTargetType > 0 && !mSoldier->IsDead && mSoldier->buffMgr()) mSoldier->buffMgr()->AddMoreBuff(&s.BuffIDs, mSoldier->stats().CurAtk);
            break;
        case SoldierController::AttackAreaType::Circle:
            engine::EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, centre, s.AreaParam1, param);
            break;
        case SoldierController::AttackAreaType::Sector:
            engine::EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_SECTOR, centre, Vector2(s.AreaParam1, s.AreaParam2), param);
            break;
        case SoldierController::AttackAreaType::Rectangle:
            engine::EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_RECTANGLE, centre, Vector2(s.AreaParam1, s.AreaParam2), param);
            break;
        default:
            break;
    }
}

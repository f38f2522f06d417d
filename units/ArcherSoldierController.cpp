/*
 * Shoots a visual arrow at the current target while the soldier attacks, paced by the real clock.
 * OnStart loads the templates and starts the interval, OnUpdate shoots after the base update, and
 * SoldierDestroy releases the templates after the base cleanup. With no arrow template loaded, no
 * arrow appears.
 */
#include "units/ArcherSoldierController.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "units/Arrow.h"
#include "units/SkillManager.h"
#include "units/BattleClock.h"

void ArcherSoldierController::OnStart() {
    SoldierController::OnStart();
    mLastUpdateTime = BattleClock::RealNs();
    if (!arrowPrefab.empty()) mArrowTemplate = engine::Resources::LoadTemplate(arrowPrefab);
    if (!impactEffect.empty()) mImpactTemplate = engine::Resources::LoadTemplate(impactEffect);
}

void ArcherSoldierController::SoldierDestroy() {
    SoldierController::SoldierDestroy();
    mArrowTemplate.Reset();
    mImpactTemplate.Reset();
}

void ArcherSoldierController::OnUpdate() {
    SoldierController::OnUpdate();
    const int64_t now = BattleClock::RealNs();
    if (!IsAttacking || !(sData.attackSpeed < engine::Time::Seconds(now - mLastUpdateTime)) || !mSkillMgr || mSkillMgr->IsLaunchingSkill()) return;
    // Restarted before the target is checked, so a try without a usable target also uses up the
    // interval: with attackSpeed 2 the next one comes more than 2 seconds later.
    mLastUpdateTime = now;
    SoldierController* target = CurTarget.Get();
    engine::GameObject* tpl = mArrowTemplate.Get();
    if (!target || !target->IsNormalState() || !tpl) return;
    engine::Transform& from = arrowSpawner ? arrowSpawner->transform() : transform();
    engine::GameObject* go = engine::GameObject::Instantiate(tpl, from.position(), from.rotation(), nullptr);
    if (auto* arrow = go->GetComponent<Arrow>()) arrow->FlyToTarget(target, sData.arrowFlyHeight, mImpactTemplate.Get());
    engine::Log::Debug("archer at ({:.1f}, {:.1f}) shoots at ({:.1f}, {:.1f})", position().x, position().z, target->position().x, target->position().z);
}

engine::Vector3 ArcherSoldierController::GetBulletSpawnPos() { return arrowSpawner ? arrowSpawner->transform().position() : position(); }

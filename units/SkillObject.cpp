/*
 * Counts down the casts of one launch and sends off the projectiles of a blow. GetNextSkill is
 * asked after a cast and either hands back this object, builds one for a chained record or ends
 * the launch. EmiteBullet copies what a shot needs into a delayed call, so a shot on its way no
 * longer depends on this object.
 */
#include "units/SkillObject.h"

#include "data/DataManager.h"
#include "foundation/GameCoroutine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "units/SkillBullet.h"
#include "units/SoldierController.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

SkillObject::SkillObject(const ArmySkillDefine& skill)
    : mData(skill), mCurLanuchNum(skill.LaunchNumber > 0 ? skill.LaunchNumber : std::numeric_limits<std::int32_t>::max()) {}

std::shared_ptr<SkillObject> SkillObject::GetNextSkill() {
    // Without a chained record the count decides: with LaunchNumber 3 the calls leave 2, then 1,
    // then 0, so the object is handed back twice and three casts run in all.
    if (mData.NextSkillID <= 0) {
        --mCurLanuchNum;
        return mCurLanuchNum > 0 ? shared_from_this() : nullptr;
    }
    const ArmySkillDefine* next = DataManager::Instance().csvData.GetArmySkillByID(mData.NextSkillID);
    if (!next) return nullptr;
    return std::make_shared<SkillObject>(*next);
}

void SkillObject::EmiteBullet(std::int64_t bulletID, std::int32_t atk, const engine::Vector3& spawnPos, bool isEnemy,
                              SoldierController* target, const engine::Vector3& destPos, const engine::Vector3& offset) {
    const BulletDefine* found = DataManager::Instance().csvData.GetBulletByID(bulletID);
    if (!found) return;
    // Copied because the delayed call may run long after this method has returned.
    const BulletDefine bullet = *found;
    const float delay = bullet.RandomDelayTime > 0 ? engine::Random::Range(0.0f, bullet.RandomDelayTime) : 0.0f;
    engine::Ref<SoldierController> aim(target);
    // A target gone before the launch leaves the shot its place at the cast to come down on.
    const engine::Vector3 point = target ? target->position() : destPos;
    tolvane::GameCoroutine::DelayedCall(
        [bullet, atk, spawnPos, isEnemy, aim, point, offset] {
            // Rounded up, so a fraction is never lost: atk 150 at a DamageRate of 35 gives 52.5
            // and the shot carries 53.
            const auto damage = static_cast<std::int32_t>(std::ceil(static_cast<float>(atk) * static_cast<float>(bullet.DamageRate) * 0.01f));
            engine::GameObject* tpl = engine::Resources::LoadTemplate(fmt::format("Prefabs/Model/{0}", bullet.BulletPrefab));
            if (!tpl) return;
            engine::GameObject* hit =
                bullet.HitEffect.empty() ? nullptr : engine::Resources::LoadTemplate(fmt::format("Prefabs/Effects/{0}", bullet.HitEffect));
            engine::GameObject* go = engine::GameObject::Instantiate(tpl, spawnPos, engine::Quat::Identity(), nullptr);
            auto* sb = go->GetComponent<SkillBullet>();
            if (!sb) return;
            if (SoldierController* t = aim.Get()) {
                sb->FlyToTarget(t, bullet, damage, atk, hit, isEnemy, offset);
            } else {
                sb->FlyToPoint(point, bullet, damage, atk, hit, isEnemy, offset);
            }
        },
        delay);
}

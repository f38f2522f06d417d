/*
 * Places traps in the battle and lets each strike an area at intervals until its hits or its time
 * run out. A trap stays idle until Init, which AddTrap calls, has given it a record. From then on
 * Update runs the timers, strikes through AttackTarget and finally destroys the object. Blows go
 * out as event bus broadcasts, so the trap keeps no list of units.
 */
#include "units/TrapController.h"

#include "data/DataManager.h"
#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "units/AttackAreaParam.h"
#include "units/SoldierController.h"

#include <fmt/format.h>

#include <cmath>

using engine::Vector2;
using engine::Vector3;
using tolvane::MsgType;

TrapController* TrapController::AddTrap(std::int64_t trapID, const Vector3& pos, std::int32_t atk, bool isEnemy) {
    if (trapID <= 0) return nullptr;
    const TrapDefine* rec = DataManager::Instance().csvData.GetTrapByID(trapID);
    if (!rec) return nullptr;
    engine::GameObject* go = tolvane::Utils::CreateGameObjectWithName(fmt::format("Prefabs/Model/{0}", rec->TrapPrefab), nullptr);
    if (!go) return nullptr;
    go->transform().setPosition(pos);
    auto* trap = go->GetComponent<TrapController>();
    if (!trap) trap = go->AddComponent<TrapController>();
    trap->Init(*rec, atk, isEnemy);
    engine::Log::Debug("trap {} ({}) placed at ({:.1f}, {:.1f}), {} per hit", trapID, rec->TrapPrefab, pos.x, pos.z, trap->damage());
    return trap;
}

void TrapController::Init(const TrapDefine& trap, std::int32_t atk, bool isEnemy) {
    // A copy, so later updates do not depend on the caller's record staying alive.
    mTrapData = trap;
    mIsEnemy = isEnemy;
    if (!trap.EffectName.empty()) mHitEffectLoad = engine::Resources::LoadTemplateAsync(fmt::format("Prefabs/Effects/{0}", trap.EffectName));
    // With atk 45, DamagePercent 50 and DamageValue 3 this gives 22.5 + 3 = 25.5, rounded up to
    // 26.
    mDamage = static_cast<std::int32_t>(std::ceil(static_cast<float>(atk) * static_cast<float>(trap.DamagePercent) * 0.01f + trap.DamageValue));
    if (trap.During > 0) mUpdateTimeDelta = trap.During;
    mAttackTimeDelta = trap.DamageTime;  // the first hit comes on the first frame
    mCurDamageCount = trap.DamageCount;
    mIsUpdate = true;
}

void TrapController::Update() {
    // Until the load is done a hit still does its damage, but shows no effect.
    if (mHitEffectLoad && mHitEffectLoad->isDone()) {
        mHitEffect = mHitEffectLoad->asset();
        mHitEffectLoad.reset();
    }
    if (!mIsUpdate || !mTrapData) return;
    const float dt = engine::Time::deltaTime();
    mAttackTimeDelta += dt;
    mUpdateTimeDelta -= dt;

    const auto type = static_cast<DisplayType>(mTrapData->TrapDisplayType);
    const bool counted = type == DisplayType::ByCount;
    // Decided before the hit below: with DamageCount 3 a counted trap hits on three updates and is
    // removed on the one after, when it finds the count at 0.
    bool over = (type == DisplayType::ByTime && mUpdateTimeDelta <= 0) || (counted && mCurDamageCount <= 0);
    if (type != DisplayType::ByTime && !counted) {
        // The table refuses other values; a trap of unknown kind must not stay for ever.
        engine::Log::Error("trap {} has display type {}, it is removed", mTrapData->ID, mTrapData->TrapDisplayType);
        over = true;
    }
    if (over) {
        mIsUpdate = false;
        // The code below still uses the record and the transform, so it relies on the object
        // outliving this call.
        engine::GameObject::Destroy(gameObject());
    }
    // A counted trap hits exactly DamageCount times; a timed one may land its hit on its last frame.
    if (mAttackTimeDelta > mTrapData->DamageTime && (type == DisplayType::ByTime || (counted && mCurDamageCount > 0))) {
        // The overshoot is dropped, so one long frame gives one hit: with DamageTime 0.5 and
        // frames of 0.2 s, hits come 0.6 s apart.
        mAttackTimeDelta = 0;
        AttackTarget();
        engine::Log::Debug("trap {} hits for {}, {} hits left", mTrapData->ID, mDamage, mCurDamageCount - 1);
        if (engine::GameObject* fx = mHitEffect.Get()) tolvane::Utils::PlayEffectUsePool(fx, transform().position(), 0.0f);
        --mCurDamageCount;
    }
}

// A circle passes on AreaParam1 alone, a sector or rectangle both parameters. Any other area type
// sends nothing, though Update still counts the hit.
void TrapController::AttackTarget() {
    if (!mTrapData) return;
    const AttackAreaParam param(mDamage, 0, 0.0f, std::nullopt, 0, 0, mIsEnemy);
    const Vector3 p = transform().position();
    const Vector2 size(mTrapData->AreaParam1, mTrapData->AreaParam2);
    switch (static_cast<SoldierController::AttackAreaType>(mTrapData->AreaType)) {
        case SoldierController::AttackAreaType::Circle: engine::EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, p, mTrapData->AreaParam1, param); break;
        case SoldierController::AttackAreaType::Sector: engine::EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_SECTOR, p, size, param); break;
        case SoldierController::AttackAreaType::Rectangle: engine::EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_RECTANGLE, p, size, param); break;
        default: break;
    }
}

void TrapController::OnDestroy() {
    mHitEffect.Reset();
    mHitEffectLoad.reset();
}

/*
 * Turns buff ids into running effects on one unit and steps them. AddBuff looks up the record,
 * makes the class that fits its type and starts it; OnUpdate ticks each buff and hands an expired
 * one to RemoveBuff, which stops it. Both paths end in UpdateAttributes, which rebuilds the type
 * list and the two flags from the buffs still held. The non-stacking test in AddBuff reads that
 * type list, so a change to the buff list must be followed by a rebuild.
 */
#include "units/BuffManager.h"

#include "data/DataManager.h"
#include "platform/Log.h"
#include "units/AttackBuff.h"
#include "units/BodyScaleBuff.h"
#include "units/CureBuff.h"
#include "units/DefenceBuff.h"
#include "units/DotBuff.h"
#include "units/IceBuff.h"
#include "units/MoveSpeedBuff.h"
#include "units/SoldierController.h"

#include <algorithm>

BuffManager::BuffManager(SoldierController* obj) : mSoldier(obj) {}

// Defined here because the header only forward-declares BaseBuff, and unique_ptr needs the full
// type to delete one.
BuffManager::~BuffManager() = default;

void BuffManager::AddMoreBuff(const std::vector<std::int64_t>* buffs, std::int32_t atk) {
    if (!buffs) return;
    for (std::int64_t id : *buffs) AddBuff(id, atk);
}

bool BuffManager::AddBuff(std::int64_t buffID, std::int32_t atk) {
    if (buffID < 1 || !mSoldier || mSoldier->IsDead) return false;
    const BuffDefine* data = DataManager::Instance().csvData.GetBuffByID(buffID);
    if (!data) {
        engine::Log::Error("BuffManager AddBuff buffID is not exist :{}", buffID);
        return false;
    }
    // Only the new record's Overlay counts: a record marked Add joins an active buff of its type
    // even if that one was marked NoAdd.
    if (data->Overlay == static_cast<std::int32_t>(BuffOverlay::NoAdd) &&
        std::find(mBuffTypeList.begin(), mBuffTypeList.end(), data->BuffType) != mBuffTypeList.end())
        return false;

    // The number is taken up only once a buff exists, so a refusal leaves no gap: with mBuffSrl at
    // 4, a Dodge record tries 5 and fails, and the next buff still gets 5.
    const std::int32_t srl = mBuffSrl + 1;
    std::unique_ptr<BaseBuff> buff;
    switch (static_cast<BuffType>(data->BuffType)) {
        case BuffType::BaseAttack: buff = std::make_unique<AttackBuff>(srl, *data, mSoldier); break;
        case BuffType::MoveSpeed: buff = std::make_unique<MoveSpeedBuff>(srl, *data, mSoldier); break;
        case BuffType::Dodge: break;
        case BuffType::Cure: buff = std::make_unique<CureBuff>(srl, *data, mSoldier); break;
        case BuffType::Poison:
        case BuffType::Fire: buff = std::make_unique<DotBuff>(srl, *data, mSoldier, atk); break;
        case BuffType::Ice: buff = std::make_unique<IceBuff>(srl, *data, mSoldier, atk); break;
        case BuffType::Defence: buff = std::make_unique<DefenceBuff>(srl, *data, mSoldier); break;
        case BuffType::BodyScale: buff = std::make_unique<BodyScaleBuff>(srl, *data, mSoldier); break;
        default: engine::Log::Error("BuffManager AddBuff has unknown bufftype"); break;
    }
    if (!buff) {
        engine::Log::Error("BuffManager AddBuff create budd is null :{}", buffID);
        return false;
    }
    mBuffSrl = srl;
    BaseBuff* started = buff.get();
    // The list takes ownership before the start, so the raw pointer is what reaches the buff after
    // the move.
    mBuffList.push_back(std::move(buff));
    started->OnStart();
    UpdateAttributes();
    return true;
}

void BuffManager::RemoveBuff(BaseBuff* buff) {
    auto it = std::find_if(mBuffList.begin(), mBuffList.end(), [buff](const auto& b) { return b.get() == buff; });
    if (it == mBuffList.end()) return;
    // Ownership moves out before the erase, so OnStop runs on a live buff that is no longer
    // listed; it is freed on return.
    std::unique_ptr<BaseBuff> owned = std::move(*it);
    mBuffList.erase(it);
    owned->OnStop();
    UpdateAttributes();
}

void BuffManager::UpdateAttributes() {
    // Starts from the values of a unit without buffs. One buff that forbids movement is enough to
    // hold the unit, so of two overlapping ones the flag clears only when the last is gone.
    IsAllowMove = true;
    IsInvincible = false;
    mBuffTypeList.clear();
    for (const auto& b : mBuffList) {
        const std::int32_t t = b->BuffData().BuffType;
        if (std::find(mBuffTypeList.begin(), mBuffTypeList.end(), t) == mBuffTypeList.end()) mBuffTypeList.push_back(t);
        if (!b->AllowMove()) IsAllowMove = false;
        if (b->Invincible()) IsInvincible = true;
    }
}

bool BuffManager::HasBuffID(std::int32_t buffType) const {
    return std::find(mBuffTypeList.begin(), mBuffTypeList.end(), buffType) != mBuffTypeList.end();
}

void BuffManager::OnUpdate() {
    if (!mSoldier || mSoldier->IsDead) return;
    for (auto it = mBuffList.begin(); it != mBuffList.end();) {
        BaseBuff* b = it->get();
        b->OnUpdate();
        const bool alive = b->IsAlive();
        // Steps on before the removal, because erasing a list node invalidates just the iterator
        // to that node.
        ++it;
        if (!alive) RemoveBuff(b);
        // A buff's tick may have ended the game for this unit (GameEnd) or emptied the list.
        if (!mSoldier) return;
    }
}

void BuffManager::DestroyAll() {
    for (auto& b : mBuffList) b->CleanUp();
    mBuffList.clear();
    mBuffTypeList.clear();
    mBuffSrl = 0;
}

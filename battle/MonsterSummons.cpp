// Summoned monsters: placing a summoner's monsters, sharing one among summoners, and their deaths.
#include "battle/MonsterSummons.h"

#include "battle/BattleController.h"
#include "battle/BattleSupport.h"
#include "data/CallMonsterDefine.h"
#include "foundation/Utils.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "units/MonsterController.h"

#include <algorithm>

using engine::GameObject;
using engine::Vector3;

void MonsterSummons::RemoveDead(SoldierController* unit) {
    RemoveMonsterSlave(unit->sData.soldierID, unit->GetInstanceID(), unit->sData.kind);
    if (unit->sData.kind != SoldierKindType::None) return;
    auto it = std::find(mMonsterSoldiers.begin(), mMonsterSoldiers.end(), unit);
    if (it != mMonsterSoldiers.end()) mMonsterSoldiers.erase(it);
}

void MonsterSummons::RemoveMonsterSlave(int64_t fatherID, int32_t fatherInstanceID, SoldierKindType fatherKind) {
    if (fatherID <= 0 || fatherKind == SoldierKindType::None) return;
    // A monster's death takes it off mMonsterSoldiers while this walks it: walk a copy, last first,
    // by reference so a monster gone meanwhile is skipped.
    const std::vector<engine::Ref<MonsterController>> monsters(mMonsterSoldiers.begin(), mMonsterSoldiers.end());
    for (auto it = monsters.rbegin(); it != monsters.rend(); ++it)
        if (MonsterController* m = it->Get()) m->KillByFather(fatherID, fatherInstanceID);
}

Vector3 MonsterSummons::CalculateMonsterPos(const CallMonsterDefine& rec, const SoldierData& father, const Vector3& masterPos) {
    Vector3 base = masterPos;
    if (rec.MonsterStandType > 0) {
        Vector3 sum(0);
        int n = 0;
        for (SoldierController* u : mBattle.GetSelfSideList(father.isEnemy)) {
            if (u->IsDead || u->sData.kind != father.kind) continue;
            sum += u->position();
            ++n;
        }
        if (n > 0 && sum != Vector3(0)) base = sum / static_cast<float>(n);
    }
    if (rec.CallOffsetPos.size() >= 3) base += Vector3(rec.CallOffsetPos[0], rec.CallOffsetPos[1], rec.CallOffsetPos[2]);
    return base;
}

void MonsterSummons::SpawnOneMonster(const GameObject* tpl, const CallMonsterDefine& rec, const SoldierData& father,
                                     int32_t fatherInstanceID, Vector3 pos) {
    if (rec.CallRadius > 0) {
        const float x = engine::Random::Range(-rec.CallRadius, rec.CallRadius);
        const float z = engine::Random::Range(-rec.CallRadius, rec.CallRadius);
        pos += Vector3(x, 0, z);
    }
    GameObject* go = GameObject::Instantiate(tpl, pos, engine::Quat::Euler(0, father.isEnemy ? 90.0f : -90.0f, 0), nullptr);
    go->transform().setLocalScale(Vector3(rec.ScaleNum));
    if (auto* m = go->GetComponent<MonsterController>()) {
        m->InitData(SoldierData::MonsterArmyData(rec, father.isEnemy), &mBattle, false, Vector3(0));
        m->MonsterInfo(father.soldierID, fatherInstanceID, rec.LiveTime, rec.CallType);
        // Summoned by a team skill before the fight: it waits in line with the army, and Fight
        // switches it on with everyone else. Later ones fight from their first frame.
        if (!mBattle.battleStarted()) m->DisableSoldier();
        m->JoinBattle();
        mMonsterSoldiers.push_back(m);
    }
    if (!rec.CallEffect.empty()) tolvane::Utils::PlayEffectWithName("Prefabs/Effects/" + rec.CallEffect, pos, engine::Quat::Identity(), rec.EffectDuring);
}

void MonsterSummons::CallMonster(int64_t monsterID, int32_t fatherInstanceID, SoldierData fatherData, Vector3 masterPos) {
    if (monsterID <= 0) return;
    const CallMonsterDefine* rec = BattleSupport::CallMonster(monsterID);
    if (!rec) return;
    if (rec->CallType > 0 && rec->CallCount == 1) {
        // One monster shared by every summoner of a type: a later summoner joins the one there is.
        bool shared = false;
        for (MonsterController* m : mMonsterSoldiers) {
            if (m->IsDead || m->FatherID() != fatherData.soldierID) continue;
            m->AddFatherInstanceID(fatherInstanceID);
            shared = true;
        }
        if (shared) return;
    }
    const GameObject* tpl = engine::Resources::LoadTemplate("Prefabs/Monster/" + rec->ModelPrefab);
    if (!tpl) return;
    const Vector3 at = CalculateMonsterPos(*rec, fatherData, masterPos);
    for (int32_t i = 0; i < rec->CallCount; ++i) SpawnOneMonster(tpl, *rec, fatherData, fatherInstanceID, at);
    engine::Log::Info("{} x{} summoned by unit {} at ({:.1f}, {:.1f})", rec->MonsterName, rec->CallCount, fatherData.soldierID, at.x, at.z);
}

// The monsters that skills summon during a battle: where they stand, a summoner sharing the one
// monster of its type, and monsters dying with the last of their summoners. BattleController owns
// one, hears CALL_MONSTER and tells it of every death.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "units/SoldierData.h"

#include <cstdint>
#include <vector>

class BattleController;
class CallMonsterDefine;
class MonsterController;
class SoldierController;

class MonsterSummons {
public:
    explicit MonsterSummons(BattleController& battle) : mBattle(battle) {}

    /// Summons the record's monsters for the summoner's side, or lets the summoner share a monster of
    /// its type already on the field (call type above 0, one monster).
    void CallMonster(int64_t monsterID, int32_t fatherInstanceID, SoldierData fatherData, engine::Vector3 masterPos);
    /// A summoner died: its monsters that have no summoner left die with it.
    void RemoveMonsterSlave(int64_t fatherID, int32_t fatherInstanceID, SoldierKindType fatherKind);
    /// A dead unit's monsters without a summoner left die; a dead monster leaves the list.
    void RemoveDead(SoldierController* unit);
    const std::vector<MonsterController*>& monsters() const { return mMonsterSoldiers; }
    void Clear() { mMonsterSoldiers.clear(); }

private:
    engine::Vector3 CalculateMonsterPos(const CallMonsterDefine& rec, const SoldierData& father, const engine::Vector3& masterPos);
    void SpawnOneMonster(const engine::GameObject* tpl, const CallMonsterDefine& rec, const SoldierData& father, int32_t fatherInstanceID,
                         engine::Vector3 pos);

    BattleController& mBattle;
    std::vector<MonsterController*> mMonsterSoldiers;
};

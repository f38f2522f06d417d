// The twelve design tables decoded from the table file, with their per-table ID indexes and lookups.
#pragma once

#include "data/ArmySkillDefine.h"
#include "data/BattleStageDefine.h"
#include "data/BuffDefine.h"
#include "data/BulletDefine.h"
#include "data/CallMonsterDefine.h"
#include "data/EnemyArmyDefine.h"
#include "data/GoldOutputDefine.h"
#include "data/KnightArmyDefine.h"
#include "data/RandomStageDefine.h"
#include "data/RewardBoxDefine.h"
#include "data/StrikeJumpDefine.h"
#include "data/TableLogger.h"
#include "data/TrapDefine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TableReader;

class TableData {
public:
    /// Where the lookups report missing IDs ("GetKnightArmyByID failed, ID: 5"), level error.
    inline static ::TableLogger TableLogger;

    // Rows in file order, by table index.
    std::vector<std::shared_ptr<ArmySkillDefine>> ArmySkill;
    std::vector<std::shared_ptr<BattleStageDefine>> BattleStage;
    std::vector<std::shared_ptr<BuffDefine>> Buff;
    std::vector<std::shared_ptr<BulletDefine>> Bullet;
    std::vector<std::shared_ptr<CallMonsterDefine>> CallMonster;
    std::vector<std::shared_ptr<EnemyArmyDefine>> EnemyArmy;
    std::vector<std::shared_ptr<GoldOutputDefine>> GoldOutput;
    std::vector<std::shared_ptr<KnightArmyDefine>> KnightArmy;
    std::vector<std::shared_ptr<RandomStageDefine>> RandomStage;
    std::vector<std::shared_ptr<RewardBoxDefine>> RewardBox;
    std::vector<std::shared_ptr<StrikeJumpDefine>> StrikeJump;
    std::vector<std::shared_ptr<TrapDefine>> Trap;

    // The same rows by ID.
    std::unordered_map<std::int64_t, std::shared_ptr<ArmySkillDefine>> _ArmySkillByID;
    std::unordered_map<std::int64_t, std::shared_ptr<BattleStageDefine>> _BattleStageByID;
    std::unordered_map<std::int64_t, std::shared_ptr<BuffDefine>> _BuffByID;
    std::unordered_map<std::int64_t, std::shared_ptr<BulletDefine>> _BulletByID;
    std::unordered_map<std::int64_t, std::shared_ptr<CallMonsterDefine>> _CallMonsterByID;
    std::unordered_map<std::int64_t, std::shared_ptr<EnemyArmyDefine>> _EnemyArmyByID;
    std::unordered_map<std::int32_t, std::shared_ptr<GoldOutputDefine>> _GoldOutputByID;
    std::unordered_map<std::int64_t, std::shared_ptr<KnightArmyDefine>> _KnightArmyByID;
    std::unordered_map<std::int64_t, std::shared_ptr<RandomStageDefine>> _RandomStageByID;
    std::unordered_map<std::int32_t, std::shared_ptr<RewardBoxDefine>> _RewardBoxByID;
    std::unordered_map<std::int64_t, std::shared_ptr<StrikeJumpDefine>> _StrikeJumpByID;
    std::unordered_map<std::int64_t, std::shared_ptr<TrapDefine>> _TrapByID;

    // Lookups: the row with that ID, else `def`; without a default a miss writes an error line to
    // TableLogger and gives nullptr.
    const ArmySkillDefine* GetArmySkillByID(std::int64_t ID, const ArmySkillDefine* def = nullptr) const;
    const BattleStageDefine* GetBattleStageByID(std::int64_t ID, const BattleStageDefine* def = nullptr) const;
    const BuffDefine* GetBuffByID(std::int64_t ID, const BuffDefine* def = nullptr) const;
    const BulletDefine* GetBulletByID(std::int64_t ID, const BulletDefine* def = nullptr) const;
    const CallMonsterDefine* GetCallMonsterByID(std::int64_t ID, const CallMonsterDefine* def = nullptr) const;
    const EnemyArmyDefine* GetEnemyArmyByID(std::int64_t ID, const EnemyArmyDefine* def = nullptr) const;
    const GoldOutputDefine* GetGoldOutputByID(std::int32_t ID, const GoldOutputDefine* def = nullptr) const;
    const KnightArmyDefine* GetKnightArmyByID(std::int64_t ID, const KnightArmyDefine* def = nullptr) const;
    const RandomStageDefine* GetRandomStageByID(std::int64_t ID, const RandomStageDefine* def = nullptr) const;
    const RewardBoxDefine* GetRewardBoxByID(std::int32_t ID, const RewardBoxDefine* def = nullptr) const;
    const StrikeJumpDefine* GetStrikeJumpByID(std::int64_t ID, const StrikeJumpDefine* def = nullptr) const;
    const TrapDefine* GetTrapByID(std::int64_t ID, const TrapDefine* def = nullptr) const;

    /// Empties all twelve lists and indexes.
    void Clear();
    /// The schema build id this reader expects in a file's header (32 lowercase hex digits).
    static const std::string& GetBuildID();

    /// Decodes the body after a checked header: rows up to the end of the stream. Throws
    /// TableReadError on a read past a bound.
    void DecodeBody(TableReader& reader);
    /// Fills the twelve indexes from the lists, table by table. False (with `error` set) on a
    /// duplicate ID; the indexes are then incomplete.
    bool BuildIndexes(std::string* error);
};

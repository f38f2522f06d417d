// The table layouts as data, built once from the record classes.
#include "data/TableSchema.h"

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
#include "data/TrapDefine.h"

#include <tuple>
#include <utility>

namespace {

// Turns the compile-time field lists of the record classes into tables that can be searched at run
// time. Describe reads a record's constants and field tuple; Tables runs it for twelve records on
// first use and keeps the result. Both Find functions scan linearly, and what TableSchema::Find
// returns points into that kept list, so callers must not free it.
template <class R>
TableInfo Describe() {
    TableInfo info;
    info.id = R::kTable;
    info.name = R::kTableName;
    int index = 0;
    // The comma fold runs left to right, so index++ yields tuple positions: for TrapDefine, ID
    // gets 0 and EffectAttach 12. TableWriter::Row tags entries by the same positions.
    std::apply(
        [&](const auto&... field) {
            ((info.fields.push_back({field.name, index++, std::remove_cvref_t<decltype(field)>::type,
                                     std::remove_cvref_t<decltype(field)>::isList, field.ref})),
             ...);
        },
        R::Fields());
    return info;
}

}  // namespace

const TableFieldInfo* TableInfo::Find(const std::string& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const std::vector<TableInfo>& TableSchema::Tables() {
    // Get indexes this list by TableId, so its order must match the enum values.
    static const std::vector<TableInfo> tables = {
        Describe<ArmySkillDefine>(),   Describe<BattleStageDefine>(), Describe<BuffDefine>(),
        Describe<BulletDefine>(),      Describe<CallMonsterDefine>(), Describe<EnemyArmyDefine>(),
        Describe<GoldOutputDefine>(),  Describe<KnightArmyDefine>(),  Describe<RandomStageDefine>(),
        Describe<RewardBoxDefine>(),   Describe<StrikeJumpDefine>(),  Describe<TrapDefine>(),
    };
    return tables;
}

const TableInfo* TableSchema::Find(const std::string& tableName) {
    for (const auto& t : Tables())
        if (t.name == tableName) return &t;
    return nullptr;
}

const char* TableSchema::TypeName(TableType type) {
    switch (type) {
        case TableType::Int32: return "int32";
        case TableType::Int64: return "int64";
        case TableType::UInt32: return "uint32";
        case TableType::UInt64: return "uint64";
        case TableType::Float: return "float";
        case TableType::String: return "string";
        case TableType::Bool: return "bool";
        case TableType::Record: return "record";
    }
    // Reached only by a value outside the enumerators above.
    return "?";
}

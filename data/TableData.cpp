// Table lookups, clearing, and the decoding of the file's body.
#include "data/TableData.h"

#include "TableBuildId.h"
#include "data/TableReader.h"
#include "data/TableRecordCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Turns the body of a table file into lists of rows and answers lookups by ID. DecodeBody sizes
// the lists from CountRows, then lets each row tag pick the list that ReadRow appends to.
// BuildIndexes comes after it and files the same shared rows under their IDs; until then the
// lookups find nothing. Rows are appended and IDs must be new, so Clear has to run before a second
// file is decoded into the same object.
template <class Map, class R>
const R* Lookup(const Map& index, typename Map::key_type id, const R* def, const char* name) {
    auto it = index.find(id);
    // The raw pointer stays owned by the list and the index, so it must not be kept past Clear().
    if (it != index.end()) return it->second.get();
    if (def) return def;
    TableData::TableLogger.Log(TableLogger::Error, "Get{}ByID failed, ID: {}", name, id);
    return nullptr;
}

// Appends the row only once it has decoded fully: if a read throws, the list keeps the earlier
// rows but not the broken one. Fields without an entry keep the values they got from make_shared.
template <class R>
void ReadRow(std::vector<std::shared_ptr<R>>& list, TableReader& reader) {
    auto row = std::make_shared<R>();
    reader.ReadRecord(*row, &TableRecordCodec<R>::Decode);
    list.push_back(std::move(row));
}

// Row and index entry share one object through the shared_ptr, so no row is copied. IDs need to be
// unique within one table only; at a repeat the first row stays indexed and the function stops
// there, so error, which may be null, names the first repeat in file order.
template <class Map, class R>
bool Index(Map& index, const std::vector<std::shared_ptr<R>>& list, std::string* error) {
    index.reserve(list.size());
    for (const auto& row : list) {
        if (!index.emplace(row->ID, row).second) {
            if (error) *error = fmt::format("duplicate ID {} in table {}", row->ID, R::kTableName);
            return false;
        }
    }
    return true;
}

// Rows per table from a quick walk over the row lengths, to size the lists once. Only a hint: the
// walk stops at anything odd and the real decoding decides what the file holds.
std::array<std::size_t, kTableCount> CountRows(const TableReader& reader) {
    std::array<std::size_t, kTableCount> counts{};
    const auto bytes = reader.Bytes().Bytes();
    std::int64_t pos = reader.Bytes().Position();
    // Bound() is the claimed bound and may lie past the stream, so the smaller of the two keeps
    // the memcpy calls inside the buffer.
    const std::int64_t end = std::min(reader.Bound(), reader.Bytes().Length());
    while (pos + 8 <= end) {
        std::int32_t tag, length;
        std::memcpy(&tag, bytes.data() + pos, 4);
        std::memcpy(&length, bytes.data() + pos + 4, 4);
        // In 64 bits: a damaged tag near the int32 limits must not overflow the subtraction.
        const std::int64_t table = static_cast<std::int64_t>(tag) - TableRowTag(TableId::ArmySkill);
        // Row tags run from 0xA0000 to 0xA000B, so 0xA000A gives table 10, StrikeJump, while
        // 0xA000C stops the walk.
        if (table < 0 || table >= kTableCount || length < 0) break;
        ++counts[static_cast<std::size_t>(table)];
        // A row is tag, length and payload: a StrikeJump row with one entry for each of its five
        // fields holds 12 + 4 * 8 = 44 payload bytes, so pos moves by 52. Only this local pos
        // moves; the reader still stands at the first row.
        pos += 8 + static_cast<std::int64_t>(length);
    }
    return counts;
}

}  // namespace

const ArmySkillDefine* TableData::GetArmySkillByID(std::int64_t ID, const ArmySkillDefine* def) const { return Lookup(_ArmySkillByID, ID, def, "ArmySkill"); }
const BattleStageDefine* TableData::GetBattleStageByID(std::int64_t ID, const BattleStageDefine* def) const { return Lookup(_BattleStageByID, ID, def, "BattleStage"); }
const BuffDefine* TableData::GetBuffByID(std::int64_t ID, const BuffDefine* def) const { return Lookup(_BuffByID, ID, def, "Buff"); }
const BulletDefine* TableData::GetBulletByID(std::int64_t ID, const BulletDefine* def) const { return Lookup(_BulletByID, ID, def, "Bullet"); }
const CallMonsterDefine* TableData::GetCallMonsterByID(std::int64_t ID, const CallMonsterDefine* def) const { return Lookup(_CallMonsterByID, ID, def, "CallMonster"); }
const EnemyArmyDefine* TableData::GetEnemyArmyByID(std::int64_t ID, const EnemyArmyDefine* def) const { return Lookup(_EnemyArmyByID, ID, def, "EnemyArmy"); }
const GoldOutputDefine* TableData::GetGoldOutputByID(std::int32_t ID, const GoldOutputDefine* def) const { return Lookup(_GoldOutputByID, ID, def, "GoldOutput"); }
const KnightArmyDefine* TableData::GetKnightArmyByID(std::int64_t ID, const KnightArmyDefine* def) const { return Lookup(_KnightArmyByID, ID, def, "KnightArmy"); }
const RandomStageDefine* TableData::GetRandomStageByID(std::int64_t ID, const RandomStageDefine* def) const { return Lookup(_RandomStageByID, ID, def, "RandomStage"); }
const RewardBoxDefine* TableData::GetRewardBoxByID(std::int32_t ID, const RewardBoxDefine* def) const { return Lookup(_RewardBoxByID, ID, def, "RewardBox"); }
const StrikeJumpDefine* TableData::GetStrikeJumpByID(std::int64_t ID, const StrikeJumpDefine* def) const { return Lookup(_StrikeJumpByID, ID, def, "StrikeJump"); }
const TrapDefine* TableData::GetTrapByID(std::int64_t ID, const TrapDefine* def) const { return Lookup(_TrapByID, ID, def, "Trap"); }

void TableData::Clear() {
    ArmySkill.clear(); BattleStage.clear(); Buff.clear(); Bullet.clear(); CallMonster.clear(); EnemyArmy.clear();
    GoldOutput.clear(); KnightArmy.clear(); RandomStage.clear(); RewardBox.clear(); StrikeJump.clear(); Trap.clear();
    _ArmySkillByID.clear(); _BattleStageByID.clear(); _BuffByID.clear(); _BulletByID.clear();
    _CallMonsterByID.clear(); _EnemyArmyByID.clear(); _GoldOutputByID.clear(); _KnightArmyByID.clear();
    _RandomStageByID.clear(); _RewardBoxByID.clear(); _StrikeJumpByID.clear(); _TrapByID.clear();
}

const std::string& TableData::GetBuildID() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::string id = FM_TABLE_BUILD_ID;
    return id;
}


void TableData::DecodeBody(TableReader& reader) {
    const auto counts = CountRows(reader);
    // The counts are indexed by TableId value, so these positions must follow the enum's order. A
    // count that is too low only costs the vector some regrowth.
    ArmySkill.reserve(counts[0]); BattleStage.reserve(counts[1]); Buff.reserve(counts[2]); Bullet.reserve(counts[3]);
    CallMonster.reserve(counts[4]); EnemyArmy.reserve(counts[5]); GoldOutput.reserve(counts[6]); KnightArmy.reserve(counts[7]);
    RandomStage.reserve(counts[8]); RewardBox.reserve(counts[9]); StrikeJump.reserve(counts[10]); Trap.reserve(counts[11]);
    for (;;) {
        const std::int32_t tag = reader.ReadTag();
        // Fewer than 4 bytes left also reads as -1, so one to three trailing bytes are ignored.
        if (tag == -1) return;
        switch (tag) {
            case TableRowTag(TableId::ArmySkill): ReadRow(ArmySkill, reader); break;
            case TableRowTag(TableId::BattleStage): ReadRow(BattleStage, reader); break;
            case TableRowTag(TableId::Buff): ReadRow(Buff, reader); break;
            case TableRowTag(TableId::Bullet): ReadRow(Bullet, reader); break;
            case TableRowTag(TableId::CallMonster): ReadRow(CallMonster, reader); break;
            case TableRowTag(TableId::EnemyArmy): ReadRow(EnemyArmy, reader); break;
            case TableRowTag(TableId::GoldOutput): ReadRow(GoldOutput, reader); break;
            case TableRowTag(TableId::KnightArmy): ReadRow(KnightArmy, reader); break;
            case TableRowTag(TableId::RandomStage): ReadRow(RandomStage, reader); break;
            case TableRowTag(TableId::RewardBox): ReadRow(RewardBox, reader); break;
            case TableRowTag(TableId::StrikeJump): ReadRow(StrikeJump, reader); break;
            case TableRowTag(TableId::Trap): ReadRow(Trap, reader); break;
            default: break;  // an unknown tag carries no value we could skip: read on from the next 4 bytes
        }
    }
}

bool TableData::BuildIndexes(std::string* error) {
    // The && chain stops at the first table with a duplicate: one in Buff leaves Bullet and the
    // later indexes unfilled, and its error text is not overwritten.
    return Index(_ArmySkillByID, ArmySkill, error) && Index(_BattleStageByID, BattleStage, error) &&
           Index(_BuffByID, Buff, error) && Index(_BulletByID, Bullet, error) &&
           Index(_CallMonsterByID, CallMonster, error) && Index(_EnemyArmyByID, EnemyArmy, error) &&
           Index(_GoldOutputByID, GoldOutput, error) && Index(_KnightArmyByID, KnightArmy, error) &&
           Index(_RandomStageByID, RandomStage, error) && Index(_RewardBoxByID, RewardBox, error) &&
           Index(_StrikeJumpByID, StrikeJump, error) && Index(_TrapByID, Trap, error);
}

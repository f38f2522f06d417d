// How a table record describes its fields: name, member, wire type and the table it points into.
// Every record class lists its fields once, in declaration order, in a static `Fields()`; the
// reader, the writer and the table generator all work from that list.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

/// Type codes of table entries: the high 16 bits of an entry tag.
enum class TableType : std::int32_t {
    Int32 = 1,
    Int64 = 2,
    UInt32 = 3,
    UInt64 = 4,
    Float = 5,
    String = 6,
    Bool = 7,
    Record = 10,
};

/// The twelve tables in file order; a row of table i sits under the top-level tag 0xA0000 + i.
enum class TableId : std::int32_t {
    None = -1,
    ArmySkill = 0,
    BattleStage,
    Buff,
    Bullet,
    CallMonster,
    EnemyArmy,
    GoldOutput,
    KnightArmy,
    RandomStage,
    RewardBox,
    StrikeJump,
    Trap,
};
inline constexpr int kTableCount = 12;

/// Entry tag of a value of `type` in field `index`.
constexpr std::int32_t TableTag(TableType type, int index) { return (static_cast<std::int32_t>(type) << 16) | index; }
/// Top-level tag of a row of a table.
constexpr std::int32_t TableRowTag(TableId table) { return TableTag(TableType::Record, static_cast<int>(table)); }

template <class T> struct TableValueType;
template <> struct TableValueType<std::int32_t> { static constexpr TableType value = TableType::Int32; };
template <> struct TableValueType<std::int64_t> { static constexpr TableType value = TableType::Int64; };
template <> struct TableValueType<std::uint32_t> { static constexpr TableType value = TableType::UInt32; };
template <> struct TableValueType<std::uint64_t> { static constexpr TableType value = TableType::UInt64; };
template <> struct TableValueType<float> { static constexpr TableType value = TableType::Float; };
template <> struct TableValueType<std::string> { static constexpr TableType value = TableType::String; };
template <> struct TableValueType<bool> { static constexpr TableType value = TableType::Bool; };

template <class T> struct TableListTraits { static constexpr bool isList = false; using Element = T; };
template <class T> struct TableListTraits<std::vector<T>> { static constexpr bool isList = true; using Element = T; };

/// One field of record R held in member M (a value, or a std::vector of values for a list field).
template <class R, class M>
struct TableField {
    using Record = R;
    using Member = M;
    using Element = typename TableListTraits<M>::Element;
    static constexpr bool isList = TableListTraits<M>::isList;
    static constexpr TableType type = TableValueType<Element>::value;

    const char* name;
    M R::*member;
    /// The table whose row IDs this field holds (values of 0 or less name no row).
    TableId ref = TableId::None;
};

template <class R, class M>
constexpr TableField<R, M> Field(const char* name, M R::*member, TableId ref = TableId::None) {
    return {name, member, ref};
}

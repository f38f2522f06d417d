// Decoding of one record from its entries, driven by the record's field list: a tag is looked up
// by its field index in a table made at compile time, so a row costs one probe per entry.
#pragma once

#include "data/TableField.h"
#include "data/TableReader.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

template <class R>
class TableRecordCodec {
public:
    static constexpr auto kFields = R::Fields();
    static constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(kFields)>;

    /// Reads entries until the reader's bound; unknown tags are passed over without a value.
    static void Decode(R& record, TableReader& reader) {
        for (;;) {
            const std::int32_t tag = reader.ReadTag();
            if (tag == -1) return;
            const std::uint32_t index = static_cast<std::uint32_t>(tag) & 0xFFFFu;
            if (index < kFieldCount && kSlots[index].tag == tag) kSlots[index].read(record, reader);
        }
    }

    /// The tag of each field, by field index.
    static constexpr std::int32_t Tag(std::size_t index) { return kSlots[index].tag; }

private:
    using ReadFn = void (*)(R&, TableReader&);
    struct Slot {
        std::int32_t tag;
        ReadFn read;
    };

    template <class T>
    static T ReadValue(TableReader& r) {
        if constexpr (std::is_same_v<T, std::int32_t>) return r.ReadInt32();
        else if constexpr (std::is_same_v<T, std::int64_t>) return r.ReadInt64();
        else if constexpr (std::is_same_v<T, std::uint32_t>) return r.ReadUInt32();
        else if constexpr (std::is_same_v<T, std::uint64_t>) return r.ReadUInt64();
        else if constexpr (std::is_same_v<T, float>) return r.ReadFloat();
        else if constexpr (std::is_same_v<T, bool>) return r.ReadBool();
        else return r.ReadString();
    }

    template <std::size_t I>
    static void ReadField(R& record, TableReader& reader) {
        constexpr auto field = std::get<I>(kFields);
        using F = std::remove_const_t<decltype(field)>;
        if constexpr (F::isList) (record.*field.member).push_back(ReadValue<typename F::Element>(reader));
        else record.*field.member = ReadValue<typename F::Element>(reader);
    }

    template <std::size_t... I>
    static constexpr std::array<Slot, sizeof...(I)> MakeSlots(std::index_sequence<I...>) {
        return {Slot{TableTag(std::tuple_element_t<I, std::remove_const_t<decltype(kFields)>>::type, static_cast<int>(I)),
                     &ReadField<I>}...};
    }

    static constexpr std::array<Slot, kFieldCount> kSlots = MakeSlots(std::make_index_sequence<kFieldCount>{});
};

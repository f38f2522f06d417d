// Decoding of one record from its entries, driven by the record's field list: a tag is checked
// against its field index's expected tag from a table made at compile time, then read in place.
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
            if (index < kFieldCount && kTags[index] == tag) Dispatch(index, record, reader, std::make_index_sequence<kFieldCount>{});
        }
    }


private:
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
        if constexpr (F::isList) {
            auto& list = record.*field.member;
            if (list.empty()) list.reserve(4);  // most lists are short: one allocation instead of three
            if constexpr (std::is_same_v<typename F::Element, std::string>) reader.ReadString(list.emplace_back());
            else list.push_back(ReadValue<typename F::Element>(reader));
        } else if constexpr (std::is_same_v<typename F::Element, std::string>) {
            reader.ReadString(record.*field.member);
        } else {
            record.*field.member = ReadValue<typename F::Element>(reader);
        }
    }

    // A fold over the field indexes that the compiler turns into a jump table with the reads inlined.
    template <std::size_t... I>
    static void Dispatch(std::uint32_t index, R& record, TableReader& reader, std::index_sequence<I...>) {
        (void)((index == I ? (ReadField<I>(record, reader), true) : false) || ...);
    }

    template <std::size_t... I>
    static constexpr std::array<std::int32_t, sizeof...(I)> MakeTags(std::index_sequence<I...>) {
        return {TableTag(std::tuple_element_t<I, std::remove_const_t<decltype(kFields)>>::type, static_cast<int>(I))...};
    }

    static constexpr std::array<std::int32_t, kFieldCount> kTags = MakeTags(std::make_index_sequence<kFieldCount>{});
};

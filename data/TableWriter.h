// Writing of table files: little-endian entries, rows with their length, and the checked header.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class TableWriter {
public:
    void Int32(std::int32_t v) { Raw(v); }
    void Int64(std::int64_t v) { Raw(v); }
    void UInt32(std::uint32_t v) { Raw(v); }
    void UInt64(std::uint64_t v) { Raw(v); }
    void Float(float v) { Raw(v); }
    void Bool(bool v) { mBytes.push_back(v ? 1 : 0); }
    /// An int32 count, then the bytes.
    void String(std::string_view s);

    /// Starts a record under `tag`; returns the place of its length, filled in by EndRecord.
    std::size_t BeginRecord(std::int32_t tag);
    void EndRecord(std::size_t lengthAt);

    /// One entry: the tag for `index` and the value's type, then the value.
    template <class T>
    void Entry(int index, const T& value) {
        Int32(TableTag(TableValueType<T>::value, index));
        Value(value);
    }

    /// A whole record of the game's tables as a row entry: every field, lists element by element.
    template <class R>
    void Row(const R& record) {
        const std::size_t at = BeginRecord(TableRowTag(R::kTable));
        WriteFields(record, R::Fields(), std::make_index_sequence<std::tuple_size_v<decltype(R::Fields())>>{});
        EndRecord(at);
    }

    std::vector<std::uint8_t>& Bytes() { return mBytes; }
    void Reserve(std::size_t n) { mBytes.reserve(n); }

    /// A whole file: magic "TT", version, build id, the body's MD5 text, the body.
    static std::vector<std::uint8_t> File(std::string_view buildId, std::span<const std::uint8_t> body);

private:
    template <class T>
    void Raw(T v) {
        const std::size_t at = mBytes.size();
        mBytes.resize(at + sizeof(T));
        std::memcpy(mBytes.data() + at, &v, sizeof(T));  // the game's targets are little-endian
    }
    template <class T>
    void Value(const T& v) {
        if constexpr (std::is_same_v<T, std::string>) String(v);
        else if constexpr (std::is_same_v<T, bool>) Bool(v);
        else Raw(v);
    }
    template <class R, class Tuple, std::size_t... I>
    void WriteFields(const R& record, const Tuple& fields, std::index_sequence<I...>) {
        (WriteField(static_cast<int>(I), record.*std::get<I>(fields).member), ...);
    }
    template <class M>
    void WriteField(int index, const M& value) {
        if constexpr (TableListTraits<M>::isList) {
            for (const auto& e : value) Entry<typename M::value_type>(index, e);
        } else {
            Entry(index, value);
        }
    }

    std::vector<std::uint8_t> mBytes;
};

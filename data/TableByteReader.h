// Little-endian reading of a table file held in memory; shared by a table reader and the readers it
// makes for the records inside.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

/// A read that would pass the end of the current record or of the file.
class TableReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TableByteReader {
public:
    explicit TableByteReader(std::span<const std::uint8_t> bytes) : mBytes(bytes) {}

    std::int64_t Position() const { return mPos; }
    void SetPosition(std::int64_t pos) { mPos = pos; }
    std::int64_t Length() const { return static_cast<std::int64_t>(mBytes.size()); }
    std::span<const std::uint8_t> Bytes() const { return mBytes; }

    /// Takes n bytes; the caller has checked them against its bound. The file's own end is checked
    /// here as well, so a record that claims more than the file holds can never read past it.
    const std::uint8_t* Take(std::int64_t n) {
        if (n < 0 || n > Length() - mPos) throw TableReadError("Out of struct bound");
        const std::uint8_t* p = mBytes.data() + mPos;
        mPos += n;
        return p;
    }

    /// Takes n bytes known to lie within the file (the table reader's bound never passes its end).
    const std::uint8_t* TakeUnchecked(std::int64_t n) {
        const std::uint8_t* p = mBytes.data() + mPos;
        mPos += n;
        return p;
    }

    template <class T>
    T Read() {
        return Decode<T>(Take(sizeof(T)));
    }
    template <class T>
    T ReadUnchecked() {
        return Decode<T>(TakeUnchecked(sizeof(T)));
    }

private:
    template <class T>
    static T Decode(const std::uint8_t* p) {
        T v;
        std::memcpy(&v, p, sizeof(T));
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) v = Swap(v);
        return v;
    }
    template <class T>
    static T Swap(T v) {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
        std::memcpy(&v, b, sizeof(T));
        return v;
    }

    std::span<const std::uint8_t> mBytes;
    std::int64_t mPos = 0;
};

// Reader of the table file's entries within a bound: the file's end, or the end of the record
// being decoded.
#pragma once

#include "data/TableByteReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

/// Results of the header check.
enum class TableHeaderResult : int {
    Ok = 0,
    BadMagic = 1,
    BadVersion = 2,
    BadBuildId = 3,
    BadChecksum = 4,
};

class TableReader {
public:
    static constexpr std::int32_t kVersion = 4;
    static constexpr std::string_view kMagic = "TT";

    /// A reader over the whole stream: the bound is the stream's length.
    explicit TableReader(TableByteReader& bytes) : mBytes(&bytes), mBound(bytes.Length()), mClaimedBound(mBound) {}
    /// A reader over the same stream, sharing the position and the newline option, up to `bound`.
    /// Reads are checked against the stream's end too: a bound past it fails any read beyond the end.
    TableReader(const TableReader& outer, std::int64_t bound)
        : mBytes(outer.mBytes), mBound(std::min(bound, outer.mBytes->Length())), mClaimedBound(bound), mNewline(outer.mNewline) {}

    std::int64_t Bound() const { return mClaimedBound; }
    TableByteReader& Bytes() const { return *mBytes; }
    /// When set, every backslash followed by "n" in a string becomes a newline.
    void SetNewline(bool on) { mNewline = on; }

    /// True when `size` more bytes fit before the bound.
    bool HasSpace(std::int64_t size) const { return mBytes->Position() + size <= mBound; }
    /// Throws TableReadError("Out of struct bound") unless the bytes fit.
    const std::uint8_t* Consume(std::int64_t size) {
        if (size < 0 || !HasSpace(size)) throw TableReadError("Out of struct bound");
        return mBytes->TakeUnchecked(size);
    }

    std::int32_t ReadInt32() { return Fixed<std::int32_t>(); }
    std::int64_t ReadInt64() { return Fixed<std::int64_t>(); }
    std::uint32_t ReadUInt32() { return Fixed<std::uint32_t>(); }
    std::uint64_t ReadUInt64() { return Fixed<std::uint64_t>(); }
    float ReadFloat() { return Fixed<float>(); }
    bool ReadBool() { return *Consume(1) != 0; }
    /// An int32 count, then that many bytes (a view into the stream).
    std::string_view ReadBytes() {
        const std::int32_t n = ReadInt32();
        const std::uint8_t* p = Consume(n);
        return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)};
    }
    /// UTF-8 text stored as bytes. The text is kept as it was written.
    std::string ReadString() {
        std::string_view b = ReadBytes();
        return mNewline ? ConvertNewlines(b) : std::string(b);
    }
    /// The same into an existing string, reusing its storage.
    void ReadString(std::string& out) {
        std::string_view b = ReadBytes();
        if (mNewline) out = ConvertNewlines(b);
        else out.assign(b.data(), b.size());
    }
    /// The next entry's tag, or -1 (consuming nothing) when fewer than 4 bytes are left.
    std::int32_t ReadTag() {
        if (!HasSpace(4)) {
            // Within the claimed bound but past the stream's end: the record is cut off.
            if (mBytes->Position() + 4 <= mClaimedBound) throw TableReadError("Out of struct bound");
            return -1;
        }
        return mBytes->ReadUnchecked<std::int32_t>();
    }

    /// Reads a record: its length L (checked only against the file), then runs `decode(record,
    /// reader)` with a reader bounded at the position after L plus L. Reading goes on wherever the
    /// decoder stopped.
    template <class R, class Decoder>
    void ReadRecord(R& record, Decoder&& decode) {
        const std::int32_t length = mBytes->Read<std::int32_t>();
        TableReader inner(*this, mBytes->Position() + length);
        decode(record, inner);
    }

    /// Checks magic, version, build id (when `expectedBuildId` is not empty) and the MD5 checksum of
    /// everything after the checksum string. Leaves the position after the checksum string.
    TableHeaderResult CheckHeader(std::string_view expectedBuildId);
    /// CheckHeader without the checksum test: hands out the stored checksum (hex MD5 of everything
    /// after it) for the caller to compare. Never returns BadChecksum.
    TableHeaderResult ReadHeader(std::string_view expectedBuildId, std::string_view& checksum);

private:
    template <class T>
    T Fixed() {
        if (!HasSpace(sizeof(T))) throw TableReadError("Out of struct bound");
        return mBytes->ReadUnchecked<T>();
    }
    static std::string ConvertNewlines(std::string_view s);

    TableByteReader* mBytes;
    std::int64_t mBound;         // never past the stream's end
    std::int64_t mClaimedBound;  // the bound as the record's length gave it
    bool mNewline = false;
};

// Table file writing.
#include "data/TableWriter.h"

#include "data/TableDigest.h"

// Appends length-prefixed strings and records to a byte buffer, and puts the header before a
// finished body.
void TableWriter::String(std::string_view s) {
    Int32(static_cast<std::int32_t>(s.size()));
    mBytes.insert(mBytes.end(), s.begin(), s.end());
}

std::size_t TableWriter::BeginRecord(std::int32_t tag) {
    Int32(tag);
    // An offset, not a pointer, since later writes may reallocate mBytes.
    const std::size_t at = mBytes.size();
    Int32(0);
    return at;
}

void TableWriter::EndRecord(std::size_t lengthAt) {
    // Leaves out the length field itself: with lengthAt 4 and 18 bytes written, 18 - 4 - 4 = 10.
    const auto length = static_cast<std::int32_t>(mBytes.size() - lengthAt - 4);
    std::memcpy(mBytes.data() + lengthAt, &length, 4);
}

std::vector<std::uint8_t> TableWriter::File(std::string_view buildId, std::span<const std::uint8_t> body) {
    TableWriter w;
    w.Reserve(body.size() + 128);
    w.String("TT");
    w.Int32(4);
    w.String(buildId);
    w.String(TableDigest::Md5Hex(body));
    w.mBytes.insert(w.mBytes.end(), body.begin(), body.end());
    return std::move(w.mBytes);
}

// Header check of the table file.
#include "data/TableReader.h"

#include "data/TableDigest.h"

// Vets the header in stored order, since each read starts where the last one ended. CheckHeader
// builds on ReadHeader and then hashes the rest of the file. A header cut short throws
// TableReadError instead of giving a result.
TableHeaderResult TableReader::ReadHeader(std::string_view expectedBuildId, std::string_view& checksum) {
    if (ReadBytes() != kMagic) return TableHeaderResult::BadMagic;
    if (ReadInt32() != kVersion) return TableHeaderResult::BadVersion;
    const std::string_view buildId = ReadBytes();
    if (!expectedBuildId.empty() && buildId != expectedBuildId) return TableHeaderResult::BadBuildId;
    checksum = ReadBytes();
    return TableHeaderResult::Ok;
}

TableHeaderResult TableReader::CheckHeader(std::string_view expectedBuildId) {
    std::string_view checksum;
    if (const TableHeaderResult r = ReadHeader(expectedBuildId, checksum); r != TableHeaderResult::Ok) return r;
    const std::int64_t pos = mBytes->Position();
    const std::string digest = TableDigest::Md5Hex(mBytes->Bytes().subspan(static_cast<std::size_t>(pos)));
    mBytes->SetPosition(pos);
    return checksum == digest ? TableHeaderResult::Ok : TableHeaderResult::BadChecksum;
}

// Each backslash and n pair shrinks to one character, so s.size() is enough room: the four
// characters a, backslash, n, b become three. A backslash at the very end is kept.
std::string TableReader::ConvertNewlines(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

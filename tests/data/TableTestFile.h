// Builders of small table files for the reader's tests.
#pragma once

#include "data/TableData.h"
#include "data/TableWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fmtest {

/// A file with a valid header around `body`, for the reader's own build id unless another is given.
inline std::vector<std::uint8_t> TableFile(const std::vector<std::uint8_t>& body, const std::string& buildId = TableData::GetBuildID()) {
    return TableWriter::File(buildId, body);
}

/// The body of one row under a top-level tag, with raw entry bytes inside.
inline void RawRow(TableWriter& w, std::int32_t tag, const std::vector<std::uint8_t>& entries) {
    w.Int32(tag);
    w.Int32(static_cast<std::int32_t>(entries.size()));
    w.Bytes().insert(w.Bytes().end(), entries.begin(), entries.end());
}

}  // namespace fmtest

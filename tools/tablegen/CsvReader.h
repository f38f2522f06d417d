// Reading of the design sheets: comma-separated UTF-8 text with an optional byte order mark,
// double-quoted cells (which may hold commas, quotes written twice, and line breaks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
    int line = 0;  // line of the file on which the row starts, from 1
    std::vector<std::string> cells;
};

class CsvReader {
public:
    /// Splits the text into rows; blank lines are skipped. False (with `error` and `errorLine`
    /// set) on an unterminated quote.
    static bool Parse(std::string_view text, std::vector<CsvRow>& rows, std::string& error, int& errorLine);
};

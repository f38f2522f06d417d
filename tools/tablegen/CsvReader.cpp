// CSV parsing.
#include "CsvReader.h"

// Walks the text once by index, filling one cell at a time and closing the row at a line end or at
// the end of the text. A cell may open with a quoted part, and text after the closing quote is
// joined on, so "ab"c reads as abc. Line breaks inside quotes advance the line counter too, which
// keeps the start lines of later rows right. Rows read before an error stay in the caller's list.
bool CsvReader::Parse(std::string_view text, std::vector<CsvRow>& rows, std::string& error, int& errorLine) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        CsvRow row;
        row.line = line;
        std::string cell;
        bool rowEnded = false;
        bool anyText = false;
        while (!rowEnded) {
            if (i < n && text[i] == '"') {
                const int quoteLine = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        error = "unterminated quoted cell";
                        errorLine = quoteLine;
                        return false;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < n && text[i] == '"') {
                            cell += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    cell += c;
                }
                anyText = true;
            }
            // Unquoted text (or what follows a closing quote) up to the next comma or line end.
            while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                cell += text[i++];
                anyText = true;
            }
            if (i < n && text[i] == ',') {
                ++i;
                row.cells.push_back(std::move(cell));
                cell.clear();
                // A comma alone counts as content, so a line holding just "," gives a row of two
                // empty cells, while a blank line leaves anyText false and is dropped.
                anyText = true;
                continue;
            }
            if (i < n && text[i] == '\r') ++i;
            if (i < n && text[i] == '\n') {
                ++i;
                ++line;
            }
            row.cells.push_back(std::move(cell));
            rowEnded = true;
        }
        if (anyText) rows.push_back(std::move(row));
    }
    return true;
}

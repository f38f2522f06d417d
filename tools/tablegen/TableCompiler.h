// Turns the design sheets into the table file's body, checking every cell and every reference
// between tables first. Problems are collected as "file:line: message"; with any problem there is
// nothing to write.
#pragma once

#include "data/TableSchema.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TableCompiler {
public:
    /// Reads every <Table>.csv in the folder.
    void LoadFolder(const std::string& dir);
    /// Reads one sheet; the table is named by the file's stem ("KnightArmy.csv").
    void LoadSheet(const std::string& path, std::string_view text);
    /// Checks that every reference names a row of its table. Call after loading all sheets.
    void CheckReferences();
    /// Checks the values the game cannot run with: a bullet that does not move (speed 0 or less,
    /// also an empty cell), a trap whose display type is neither 0 (by hits) nor 1 (by time).
    void CheckValues();

    const std::vector<std::string>& Problems() const { return mProblems; }
    /// The file's body: every row, table by table in table-index order, rows in sheet order.
    std::vector<std::uint8_t> Body() const;
    std::size_t RowCount() const;

private:
    struct Value {
        std::int64_t i = 0;
        std::uint64_t u = 0;
        float f = 0;
        std::string s;
    };
    struct Cell {
        bool present = false;
        std::vector<Value> values;  // one, or a list's elements
    };
    struct Row {
        std::string file;
        int line = 0;
        std::vector<Cell> cells;  // by field index
    };

    void Problem(const std::string& file, int line, const std::string& message);
    bool ParseCell(const TableFieldInfo& field, const std::string& text, Cell& cell, std::string& error) const;
    static bool ParseValue(TableType type, std::string_view text, Value& v, std::string& error);

    std::array<std::vector<Row>, kTableCount> mRows;
    std::vector<std::string> mProblems;
};

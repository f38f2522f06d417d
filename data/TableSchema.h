// A run-time view of the twelve record layouts, made from the records' own field lists: what the
// table generator needs to read design sheets and check them.
#pragma once

#include "data/TableField.h"

#include <string>
#include <vector>

struct TableFieldInfo {
    std::string name;
    int index = 0;
    TableType type = TableType::Int32;
    bool isList = false;
    TableId ref = TableId::None;
};

struct TableInfo {
    TableId id = TableId::None;
    std::string name;  // "KnightArmy"
    std::vector<TableFieldInfo> fields;

    /// The field with that name, nullptr when the record has none.
    const TableFieldInfo* Find(const std::string& fieldName) const;
};

class TableSchema {
public:
    /// All twelve tables in table-index order.
    static const std::vector<TableInfo>& Tables();
    /// A table by name, nullptr when unknown.
    static const TableInfo* Find(const std::string& tableName);
    static const TableInfo& Get(TableId id) { return Tables()[static_cast<std::size_t>(id)]; }
    /// Name of a wire type ("int32", "string").
    static const char* TypeName(TableType type);
};

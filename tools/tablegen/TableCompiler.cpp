// Sheet parsing, checks and encoding.
#include "TableCompiler.h"

#include "CsvReader.h"
#include "data/StageReward.h"
#include "data/TableWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Strips spaces and tabs only, not line ends. The result is a view into the caller's text, so that
// text must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// List cells: elements separated by ';'. A string element may be wrapped in parentheses to hold
// ';' itself, as positions do: "(-20;0;-4);(-20;0;4)".
bool SplitList(std::string_view text, bool strings, std::vector<std::string>& out, std::string& error) {
    std::string cur;
    int depth = 0;
    for (char c : text) {
        if (strings && c == '(') {
            if (depth++ > 0) cur += c;
            continue;
        }
        if (strings && c == ')' && depth > 0) {
            if (--depth > 0) cur += c;
            continue;
        }
        if (c == ';' && depth == 0) {
            out.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before the next
            // element is built in it.
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (depth != 0) {
        error = "unbalanced parentheses in list";
        return false;
    }
    // The last element has no ';' after it, so it is added here.
    out.push_back(std::move(cur));
    return true;
}

}  // namespace

void TableCompiler::Problem(const std::string& file, int line, const std::string& message) {
    mProblems.push_back(fmt::format("{}:{}: {}", file, line, message));
}

void TableCompiler::LoadFolder(const std::string& dir) {
    std::error_code ec;
    std::vector<fs::path> sheets;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".csv") sheets.push_back(entry.path());
    if (ec) {
        Problem(dir, 0, "cannot read the folder: " + ec.message());
        return;
    }
    // Directory order is unspecified; sorting keeps the order of problems the same from run to
    // run.
    std::sort(sheets.begin(), sheets.end());
    for (const auto& path : sheets) {
        // Binary mode hands the sheet's bytes to the parser without newline translation.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A failed open shows on `in`. An empty file sets the fail state on `text` instead, so it
        // still goes on to LoadSheet.
        if (!in) {
            Problem(path.string(), 0, "cannot read the file");
            continue;
        }
        LoadSheet(path.string(), text.str());
    }
}

// Works in three stages: find the table, map the header to fields, then parse rows. A failure in
// the first two drops the whole sheet, while a bad row is reported and left out and the rest go
// on. Only rows that pass every check here reach mRows, which the later checks and Body rely on.
void TableCompiler::LoadSheet(const std::string& path, std::string_view text) {
    const std::string tableName = fs::path(path).stem().string();
    const TableInfo* table = TableSchema::Find(tableName);
    if (!table) {
        Problem(path, 1, fmt::format("no table is named \"{}\"", tableName));
        return;
    }
    std::vector<CsvRow> rows;
    std::string error;
    int errorLine = 0;
    if (!CsvReader::Parse(text, rows, error, errorLine)) {
        Problem(path, errorLine, error);
        return;
    }
    if (rows.empty()) {
        Problem(path, 1, "no header row");
        return;
    }
    // Header: which field each column fills.
    const CsvRow& header = rows.front();
    // Parallel to the sheet's columns, so a sheet may order them freely. An unknown column adds a
    // null entry, which is never used because headerOk then ends the sheet before any row is
    // parsed.
    std::vector<const TableFieldInfo*> columns;
    std::set<std::string> seen;
    bool headerOk = true;
    for (const std::string& raw : header.cells) {
        const std::string name(Trim(raw));
        const TableFieldInfo* field = table->Find(name);
        if (!field) {
            Problem(path, header.line, fmt::format("unknown column \"{}\" for table {}", name, table->name));
            headerOk = false;
        } else if (!seen.insert(name).second) {
            Problem(path, header.line, fmt::format("column \"{}\" appears twice", name));
            headerOk = false;
        }
        columns.push_back(field);
    }
    // The ID is required in the header because rows are identified by it. The code below takes it
    // from cells[0], so the schema must keep ID at field index 0.
    if (!seen.count("ID")) {
        Problem(path, header.line, "no ID column");
        headerOk = false;
    }
    // Checked after the loop so that one run reports every header problem.
    if (!headerOk) return;

    std::vector<Row>& out = mRows[static_cast<std::size_t>(table->id)];
    // Seeded with the rows the table already holds, so loading a second sheet into the same table
    // still finds duplicate IDs.
    std::map<std::int64_t, int> idLines;
    for (const Row& r : out) idLines.emplace(r.cells[0].values.empty() ? 0 : r.cells[0].values[0].i, r.line);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const CsvRow& csv = rows[k];
        // Extra cells have no field to go to. A shorter row is accepted: its missing cells stay
        // not present, like empty ones.
        if (csv.cells.size() > columns.size()) {
            Problem(path, csv.line, fmt::format("{} cells, but the header names {} columns", csv.cells.size(), columns.size()));
            continue;
        }
        // Sized by the schema, not by the header, so every stored row has a cell for each field.
        // CheckReferences, CheckValues and Body index by field without a bounds check.
        Row row{path, csv.line, std::vector<Cell>(table->fields.size())};
        bool ok = true;
        for (std::size_t c = 0; c < csv.cells.size(); ++c) {
            const TableFieldInfo& field = *columns[c];
            if (!ParseCell(field, csv.cells[c], row.cells[static_cast<std::size_t>(field.index)], error)) {
                Problem(path, csv.line, fmt::format("column {}: {}", field.name, error));
                // Keeps going, so all bad cells of a row are reported together.
                ok = false;
            }
        }
        if (!ok) continue;
        const Cell& idCell = row.cells[0];
        // The 0 for an empty cell is only a placeholder; the next check refuses that row. A
        // written 0 is present and passes as an ID.
        const std::int64_t id = idCell.values.empty() ? 0 : idCell.values[0].i;
        if (!idCell.present) {
            Problem(path, csv.line, "the row has no ID");
            continue;
        }
        auto [it, fresh] = idLines.emplace(id, csv.line);
        if (!fresh) {
            Problem(path, csv.line, fmt::format("duplicate ID {} (first on line {})", id, it->second));
            continue;
        }
        out.push_back(std::move(row));
    }
}

// Leaves the cell untouched when it is empty. Strings are not trimmed, so a cell of one space is a
// present value. On false the cell may be partly filled; LoadSheet then drops the row.
bool TableCompiler::ParseCell(const TableFieldInfo& field, const std::string& text, Cell& cell, std::string& error) const {
    const std::string_view trimmed = field.type == TableType::String ? std::string_view(text) : Trim(text);
    if (trimmed.empty()) return true;  // the field keeps its default
    cell.present = true;
    if (!field.isList) {
        cell.values.emplace_back();
        return ParseValue(field.type, trimmed, cell.values.back(), error);
    }
    std::vector<std::string> parts;
    if (!SplitList(trimmed, field.type == TableType::String, parts, error)) return false;
    for (const std::string& p : parts) {
        const std::string_view element = field.type == TableType::String ? std::string_view(p) : Trim(p);
        // "1; 2" is a valid number list, but "1;;2" is refused. String lists keep empty elements,
        // so "()" is a list of one empty string.
        if (element.empty() && field.type != TableType::String) {
            error = fmt::format("empty element in list \"{}\"", text);
            return false;
        }
        cell.values.emplace_back();
        if (!ParseValue(field.type, element, cell.values.back(), error)) return false;
    }
    return true;
}

// Fills one member of `v` by type: `i` for Int32, Int64 and Bool, `u` for the unsigned types, `f`
// for Float, `s` for String. Readers of a Value must pick the same member.
bool TableCompiler::ParseValue(TableType type, std::string_view text, Value& v, std::string& error) {
    // Succeeds only if the number uses up the whole text, so "12x" is refused. from_chars does not
    // accept a leading '+', so it is skipped first.
    auto whole = [&](auto& target) {
        const char* end = text.data() + text.size();
        const char* begin = text.data();
        if (!text.empty() && text.front() == '+') ++begin;
        auto [p, ec] = std::from_chars(begin, end, target);
        return ec == std::errc() && p == end;
    };
    auto bad = [&] {
        error = fmt::format("\"{}\" is not a valid {}", text, TableSchema::TypeName(type));
        return false;
    };
    switch (type) {
        case TableType::Int32: {
            // Parsed at the field's own width so that from_chars checks the range: 3000000000
            // fails here but is a valid UInt32.
            std::int32_t x;
            if (!whole(x)) return bad();
            v.i = x;
            return true;
        }
        case TableType::Int64:
            return whole(v.i) ? true : bad();
        case TableType::UInt32: {
            std::uint32_t x;
            if (!whole(x)) return bad();
            v.u = x;
            return true;
        }
        case TableType::UInt64:
            return whole(v.u) ? true : bad();
        case TableType::Float: {
            float x;
            if (!whole(x)) return bad();
            v.f = x;
            return true;
        }
        case TableType::Bool:
            // Just these six spellings count; "True" is refused.
            if (text == "1" || text == "true" || text == "TRUE") v.i = 1;
            else if (text == "0" || text == "false" || text == "FALSE") v.i = 0;
            else return bad();
            return true;
        case TableType::String:
            v.s = std::string(text);
            return true;
        // A record has no text form in a cell, so it ends in the error below.
        case TableType::Record:
            break;
    }
    return bad();
}

// Gathers the IDs of all tables first, so a row may refer to a table that comes later. Reading
// values[0] relies on LoadSheet storing no row without an ID.
void TableCompiler::CheckReferences() {
    std::array<std::set<std::int64_t>, kTableCount> ids;
    for (std::size_t t = 0; t < mRows.size(); ++t)
        for (const Row& r : mRows[t]) ids[t].insert(r.cells[0].values[0].i);
    for (std::size_t t = 0; t < mRows.size(); ++t) {
        // mRows is filled by table id but read here by position, so each table's id must equal its
        // place in Tables().
        const TableInfo& table = TableSchema::Tables()[t];
        for (const Row& r : mRows[t]) {
            for (const TableFieldInfo& field : table.fields) {
                if (field.ref == TableId::None) continue;
                for (const Value& v : r.cells[static_cast<std::size_t>(field.index)].values) {
                    // Zero and negative values pass as no reference. If the target table holds
                    // only ID 5, the list "5;0;9" reports just the 9.
                    if (v.i <= 0 || ids[static_cast<std::size_t>(field.ref)].count(v.i)) continue;
                    Problem(r.file, r.line, fmt::format("column {}: {} names no row of {}", field.name, v.i,
                                                        TableSchema::Get(field.ref).name));
                }
            }
        }
    }
}

void TableCompiler::CheckValues() {
    struct Rule {
        TableId table;
        const char* column;
        bool (*ok)(const Value&);
        const char* need;
    };
    static const Rule rules[] = {
        {TableId::Bullet, "BulletSpeed", [](const Value& v) { return v.f > 0; }, "must be above 0"},
        {TableId::Trap, "TrapDisplayType", [](const Value& v) { return v.i == 0 || v.i == 1; }, "must be 0 (by hits) or 1 (by time)"},
    };
    for (const Rule& rule : rules) {
        const TableInfo& table = TableSchema::Get(rule.table);
        const auto field = std::find_if(table.fields.begin(), table.fields.end(), [&](const TableFieldInfo& f) { return f.name == rule.column; });
        // A rule whose column is not in the schema is skipped.
        if (field == table.fields.end()) continue;
        for (const Row& r : mRows[static_cast<std::size_t>(rule.table)]) {
            const Cell& c = r.cells[static_cast<std::size_t>(field->index)];
            // An empty cell is tested as zero: an empty BulletSpeed is refused, while an empty
            // TrapDisplayType passes as 0.
            const Value v = c.values.empty() ? Value{} : c.values[0];
            if (rule.ok(v)) continue;
            const std::string shown = field->type == TableType::Float ? fmt::format("{}", v.f) : fmt::format("{}", v.i);
            Problem(r.file, r.line, fmt::format("column {}: {} {}", rule.column, c.present ? shown : "empty", rule.need));
        }
    }
    // A stage's reward is read as the game reads it: a sheet the game could not pay out is refused.
    const TableInfo& stages = TableSchema::Get(TableId::BattleStage);
    auto column = [&](const char* name) {
        return std::find_if(stages.fields.begin(), stages.fields.end(), [&](const TableFieldInfo& f) { return f.name == name; });
    };
    const auto type = column("StageType"), value = column("UnlockItemValue");
    if (type == stages.fields.end() || value == stages.fields.end()) return;
    for (const Row& r : mRows[static_cast<std::size_t>(TableId::BattleStage)]) {
        const Cell& t = r.cells[static_cast<std::size_t>(type->index)];
        const Cell& v = r.cells[static_cast<std::size_t>(value->index)];
        // Filled by Parse but not read here; only the result and the error text matter.
        StageReward reward;
        std::string error;
        if (!StageReward::Parse(t.values.empty() ? 0 : static_cast<std::int32_t>(t.values[0].i), v.values.empty() ? std::string() : v.values[0].s,
                                reward, error))
            Problem(r.file, r.line, "columns StageType and UnlockItemValue: " + error);
    }
}

// Counts accepted rows only, since refused ones were never stored.
std::size_t TableCompiler::RowCount() const {
    std::size_t n = 0;
    for (const auto& rows : mRows) n += rows.size();
    return n;
}

// Does not look at mProblems: refused rows would simply be absent, so the caller must first see
// that there are none.
std::vector<std::uint8_t> TableCompiler::Body() const {
    TableWriter w;
    for (std::size_t t = 0; t < mRows.size(); ++t) {
        const TableInfo& table = TableSchema::Tables()[t];
        for (const Row& r : mRows[t]) {
            const std::size_t at = w.BeginRecord(TableRowTag(table.id));
            for (const TableFieldInfo& field : table.fields) {
                for (const Value& v : r.cells[static_cast<std::size_t>(field.index)].values) {
                    // Each value gets its own tag, so the Int32 list "3;5" is written as tag, 3,
                    // the same tag, 5. An empty cell writes nothing.
                    w.Int32(TableTag(field.type, field.index));
                    switch (field.type) {
                        // The narrowing loses nothing, as ParseValue already held the value to 32
                        // bits.
                        case TableType::Int32: w.Int32(static_cast<std::int32_t>(v.i)); break;
                        case TableType::Int64: w.Int64(v.i); break;
                        case TableType::UInt32: w.UInt32(static_cast<std::uint32_t>(v.u)); break;
                        case TableType::UInt64: w.UInt64(v.u); break;
                        case TableType::Float: w.Float(v.f); break;
                        case TableType::Bool: w.Bool(v.i != 0); break;
                        case TableType::String: w.String(v.s); break;
                        // Not reached with a value, because ParseValue refuses records.
                        case TableType::Record: break;
                    }
                }
            }
            w.EndRecord(at);
        }
    }
    return std::move(w.Bytes());
}

/*
 * Turns a formation text into a square grid of unit IDs. Load fetches the text and hands it to
 * Parse, which splits it into lines and cells and fills a local grid. The members are set only
 * once the whole text is accepted, so a refused text leaves the empty state made by Clear.
 */
#include "battle/EnemyFormation.h"

#include "platform/Log.h"
#include "platform/Resources.h"

#include <charconv>
#include <string_view>

namespace {

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Accepts a whole number with blanks around it and an optional plus sign. Trailing characters make
// it fail, but "12x" still writes 12 to out, so callers must use out only on true.
bool ParseInt64(std::string_view s, int64_t& out) {
    s = Trim(s);
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Keeps empty pieces, so "5,,7" gives three and 7 stays in column 2. The views point into s, which
// must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t from = 0;
    for (;;) {
        const size_t at = s.find(sep, from);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(from));
            return out;
        }
        out.push_back(s.substr(from, at - from));
        from = at + 1;
    }
}

}  // namespace

int64_t EnemyFormation::At(int r, int c) const {
    if (r < 0 || c < 0 || r >= mSize || c >= mSize) return 0;
    return mGrid[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

int EnemyFormation::UnitCount() const {
    int n = 0;
    for (const auto& row : mGrid)
        for (int64_t id : row) n += id > 0 ? 1 : 0;
    return n;
}

void EnemyFormation::Clear() {
    mSize = 0;
    mGrid.clear();
}

bool EnemyFormation::Parse(const std::string& text, const std::string& name) {
    Clear();
    if (Trim(text).empty()) {
        engine::Log::Error("formationArray length is 0");
        return false;
    }
    const std::vector<std::string_view> lines = Split(text, '\n');

    int64_t n = 0;
    if (!ParseInt64(lines[0], n) || n <= 0 || n > kMaxSize) {
        engine::Log::Error("formation file {}: the first line must be the formation size 1..{}, found '{}'", name, kMaxSize,
                           std::string(Trim(lines[0])));
        return false;
    }
    const int size = static_cast<int>(n);
    if (static_cast<int>(lines.size()) < size + 1) {
        engine::Log::Error("formation file {}: {} row lines expected, found {}", name, size, lines.size() - 1);
        return false;
    }

    // Every cell starts at 0, so short rows, blank lines and unreadable cells count as no unit.
    std::vector<std::vector<int64_t>> grid(static_cast<size_t>(size), std::vector<int64_t>(static_cast<size_t>(size), 0));
    for (int r = 0; r < size; ++r) {
        // The file lists the rear row first: line N is the front row (row 0).
        std::string line(lines[static_cast<size_t>(size - r)]);
        // Takes off the carriage return of a CRLF file, so that a blank line is seen as empty
        // below.
        std::erase(line, '\r');
        if (line.empty()) continue;
        const std::vector<std::string_view> pieces = Split(line, ',');
        for (size_t j = 0; j < pieces.size(); ++j) {
            if (pieces[j].empty()) continue;
            if (j >= static_cast<size_t>(size)) {
                if (Trim(pieces[j]).empty()) continue;
                engine::Log::Error("formation file {}: line {} holds more than {} cells", name, size - r + 1, size);
                return false;
            }
            int64_t id = 0;
            if (ParseInt64(pieces[j], id)) grid[static_cast<size_t>(r)][j] = id;
        }
    }
    mSize = size;
    mGrid = std::move(grid);
    return true;
}

bool EnemyFormation::Load(const std::string& name) {
    Clear();
    if (name.empty()) return false;
    const std::optional<std::string> text = engine::Resources::LoadText("Formation/" + name);
    if (!text) {
        engine::Log::Error("levelData not find the Formation file in resources filename is:{}", name);
        return false;
    }
    return Parse(*text, name);
}

// The enemy army's formation, read from a stage's formation text file ("Formation/<name>").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// File format: line 1 holds N, the formation size; lines 2 to N + 1 hold up to N comma-separated
/// cells each, an enemy unit ID or 0 or nothing for no unit; LF or CRLF line endings. The last row
/// line is grid row 0, the front row nearest the player.
class EnemyFormation {
public:
    /// Largest formation side accepted; a bigger size is taken for a damaged file.
    static constexpr int kMaxSize = 64;

    /// N, 0 while nothing was read.
    int size() const { return mSize; }
    /// Row r (0 = front), column c (0 = highest Z); 0 for no unit or outside the grid.
    int64_t At(int r, int c) const;
    const std::vector<std::vector<int64_t>>& grid() const { return mGrid; }
    /// Number of cells holding an ID above 0.
    int UnitCount() const;

    /// Reads a formation text. A damaged text (no lines, a first line that is not a size, too few
    /// row lines, a row with more than N cells) is an error line naming `name`, and leaves an empty
    /// formation; a cell that is not a number only stays empty.
    bool Parse(const std::string& text, const std::string& name);
    /// Loads and reads the resource "Formation/<name>". An empty name reads nothing, silently; a
    /// missing file is an error line.
    bool Load(const std::string& name);
    void Clear();

private:
    int mSize = 0;
    std::vector<std::vector<int64_t>> mGrid;
};

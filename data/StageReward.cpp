/*
 * Turns a stage row's type number and text value into a StageReward. Parse clears the output,
 * fills the field that the type uses and sets the kind last. After a refusal the kind is therefore
 * still None, though gold, unitId or cells may hold part of the refused value.
 */
#include "data/StageReward.h"

#include <charconv>

namespace {
// Equals PlayerConfig::kArmyCellCount; the error text in Parse names the last index, 24, and must
// change with it.
constexpr int kCellCount = 25;

// The whole text must be the number: "12" passes, while "12a", " 12", "+12", an empty text and a
// value too large for T fail.
template <class T> bool Whole(std::string_view text, T& out) {
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

bool StageReward::Parse(std::int32_t stageType, std::string_view value, StageReward& out, std::string& error) {
    out = StageReward{};
    switch (static_cast<StageRewardKind>(stageType)) {
        case StageRewardKind::None:
        case StageRewardKind::Box:
            break;
        case StageRewardKind::Gold:
            if (!Whole(value, out.gold) || out.gold < 0) {
                error = "'" + std::string(value) + "' is no amount of gold";
                return false;
            }
            break;
        case StageRewardKind::Cells:
            // For "3||7" the pieces are "3", "" and "7", giving cells 3 and 7. Empty pieces are
            // skipped, so an empty value succeeds with no cells; repeated cells are kept.
            for (std::size_t from = 0; from <= value.size();) {
                std::size_t to = value.find('|', from);
                if (to == std::string_view::npos) to = value.size();
                const std::string_view piece = value.substr(from, to - from);
                from = to + 1;
                if (piece.empty()) continue;
                int cell = -1;
                if (!Whole(piece, cell) || cell < 0 || cell >= kCellCount) {
                    error = "'" + std::string(piece) + "' is no formation cell (0 to 24)";
                    return false;
                }
                out.cells.push_back(cell);
            }
            break;
        case StageRewardKind::Unit:
            if (!value.empty() && (!Whole(value, out.unitId) || out.unitId < 0)) {
                error = "'" + std::string(value) + "' is no unit ID";
                return false;
            }
            break;
        // The enum has a fixed underlying type, so casting an unknown number is well defined and
        // lands here.
        default:
            error = "stage type " + std::to_string(stageType) + " is none of 0 (nothing), 1 (gold), 2 (box), 3 (cells), 4 (unit)";
            return false;
    }
    out.kind = static_cast<StageRewardKind>(stageType);
    return true;
}

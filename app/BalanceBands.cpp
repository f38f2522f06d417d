// The designer's bands for the balance report: loaded from content/balance/bands.json and checked against a report.
#include "app/BalanceBands.h"

#include "platform/HtmlEscape.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

using Result = BalanceBands::Result;
using Data = BalanceReport::Data;
using StageRow = BalanceReport::StageRow;

// Reads an optional number from a band's parameters. A missing key, or a value that is not a JSON
// number (a quoted "3", null), gives the fallback without any error.
double Num(const nlohmann::json& p, const char* key, double fallback) {
    const auto it = p.find(key);
    return it != p.end() && it->is_number() ? it->get<double>() : fallback;
}

// Takes a pair such as [1, 10], both ends inclusive. The pair is used whole or not at all: with
// one entry missing or not an integer, as in [2.5, 10], both defaults apply.
std::pair<int, int> Range(const nlohmann::json& p, const char* key, int first, int last) {
    const auto it = p.find(key);
    if (it != p.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number_integer() && (*it)[1].is_number_integer())
        return {(*it)[0].get<int>(), (*it)[1].get<int>()};
    return {first, last};
}

// Takes its argument by value because it sorts it; the caller's order is kept. With an even count
// the two middle values are averaged, so {1, 2, 1.2, 1} gives 1.1. An empty list gives 0, so
// callers that must tell "no data" from 0 check first.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Words the band for a failure line. The checkers pass 1e300 for "no upper limit", so (2, 3) reads
// "band 2-3", (40, 1e300) reads "band at least 40" and (0, 4) reads "band at most 4".
std::string Limits(double lo, double hi) {
    // Every figure is a count, a share or a ratio, so a lower limit of 0 is no limit.
    if (lo > 0 && hi < 1e300) return fmt::format("band {:g}-{:g}", lo, hi);
    if (lo > 0) return fmt::format("band at least {:g}", lo);
    return fmt::format("band at most {:g}", hi);
}

/// Checks one value against [lo, hi]; a failure line names the place, the figure and the band.
void Within(Result& r, const std::string& where, const std::string& figure, double v, double lo, double hi) {
    // The small tolerance keeps a computed ratio that sits on the edge of its band from failing by
    // rounding. A NaN fails both comparisons and so is reported as a miss.
    if (v >= lo - 1e-9 && v <= hi + 1e-9) return;
    // Goes only from true to false here, so one miss among many stages fails the whole band, while
    // later values still add their own lines.
    r.held = false;
    r.failures.push_back(fmt::format("{}: {} {:.2f}, {}", where, figure, v, Limits(lo, hi)));
}

// Returns nullptr for a stage the profile has no row for, which the callers skip or report as not
// measured. The pointer refers into `p.rows` and lasts only as long as the report's rows do.
const StageRow* Row(const BalanceReport::ProfileRun& p, int stage) {
    for (const StageRow& r : p.rows)
        if (r.stage == stage) return &r;
    return nullptr;
}

// A stage absent from the table counts as ordinary, so neighbours such as stage 0 can be asked
// about without a check.
bool IsBoss(const Data& d, int stage) {
    const auto it = d.stages->find(stage);
    return it != d.stages->end() && it->second.boss;
}

// The reason takes the place of the figure, so the table shows it in the measured column. It
// returns void so that a checker can leave with `return NotMeasured(...)`; failures added before
// that are dropped by Check.
void NotMeasured(Result& r, const std::string& why) {
    r.measured = false;
    r.figure = why;
}

using Checker = std::function<void(const nlohmann::json&, const Data&, Result&)>;

// The one table from a band's id to the code that judges it; KnownIds, Load and Check all go
// through it, so a new band needs only an entry here. Each checker reads its limits from the
// band's own JSON, with defaults where they are absent, sets the figure to show and then either
// calls Within per value or gives up with NotMeasured. The map is built on the first call and
// kept.
const std::map<std::string, Checker>& Checkers() {
    static const std::map<std::string, Checker> checks = {
        {"opening_first_try",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto [first, last] = Range(p, "stages", 1, 10);
             const double most = Num(p, "max", 1);
             int worst = 0;
             // Every profile is held to this band, not just the diligent one; stages a profile has
             // no row for are passed over.
             for (const auto& prof : *d.profiles)
                 for (int s = first; s <= last; ++s)
                     if (const StageRow* row = Row(prof, s)) {
                         // Feeds only the figure shown; the verdict comes from the Within calls on
                         // each row.
                         worst = std::max(worst, row->attemptsMax);
                         Within(r, fmt::format("{} stage {}", prof.profile, s), "most attempts", row->attemptsMax, 0, most);
                         // The band is 0 to 0, so a single seed without a win fails: with 5 seeds
                         // played and 4 won the value is 1. This catches a stage that was given up
                         // within the allowed attempts.
                         if (row->seedsWon < row->seedsPlayed) Within(r, fmt::format("{} stage {}", prof.profile, s), "seeds that never won", row->seedsPlayed - row->seedsWon, 0, 0);
                     }
             r.figure = fmt::format("most attempts on stages {}-{}: {}", first, last, worst);
         }},
        {"opening_headroom",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             if (!prof || d.probes->smallestWin.empty()) return NotMeasured(r, "needs the diligent runs and the probes");
             std::string fig;
             // Here the limits are a list, one entry per stage with its own "stage" and "max",
             // instead of one limit for the whole band.
             for (const auto& c : p.value("checks", nlohmann::json::array())) {
                 const int stage = c.value("stage", 0);
                 const StageRow* row = Row(*prof, stage);
                 const auto w = d.probes->smallestWin.find(stage);
                 // A stage needs both a played row and a probed army above zero, since the probe
                 // is the divisor below.
                 if (!row || w == d.probes->smallestWin.end() || w->second <= 0) continue;
                 // How much stronger the player's army is than it had to be: an army of 300 where
                 // 120 already wins gives 2.5x.
                 const double ratio = row->army / w->second;
                 fig += fmt::format("{}stage {}: {:.1f}x", fig.empty() ? "" : ", ", stage, ratio);
                 // An entry without "max" is shown in the figure but has no upper limit.
                 Within(r, fmt::format("stage {}", stage), "army / smallest winning army", ratio, 0, Num(c, "max", 1e300));
             }
             r.figure = fig;
         }},
        {"ordinary_attempts",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             if (!prof) return NotMeasured(r, "needs the diligent runs");
             const int from = static_cast<int>(Num(p, "from", 20));
             const double above = Num(p, "above", 1.3);
             std::vector<double> attempts;
             int high = 0;
             // Boss stages have a band of their own, and a stage that no seed won is left out of
             // both the median and the share.
             for (const StageRow& row : prof->rows)
                 if (row.stage >= from && !row.boss && row.seedsWon > 0) {
                     attempts.push_back(row.attemptsMean);
                     // The comparison adds 1 or 0, counting the stages whose mean is strictly
                     // above the threshold.
                     high += row.attemptsMean > above;
                 }
             // Must come before the share, which divides by the number of stages.
             if (attempts.empty()) return NotMeasured(r, "no ordinary stage played");
             // Two views of the same list: means of 1, 1, 1.2 and 2 have a median of 1.1, yet one
             // in four lies above 1.3, a share of 0.25 that breaks the default limit of 0.1.
             const double median = Median(attempts), share = static_cast<double>(high) / attempts.size();
             r.figure = fmt::format("median {:.2f}, {} of {} stages above {:g}", median, high, attempts.size(), above);
             Within(r, fmt::format("stages {} on", from), "median attempts", median, 0, Num(p, "median_max", 1));
             Within(r, fmt::format("stages {} on", from), fmt::format("share above {:g} attempts", above), share, 0, Num(p, "share_max", 0.1));
         }},
        {"boss_attempts",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             if (!prof) return NotMeasured(r, "needs the diligent runs");
             std::string fig;
             for (const StageRow& row : prof->rows)
                 if (row.boss) {
                     fig += fmt::format("{}{}: {:.1f} (most {})", fig.empty() ? "" : ", ", row.stage, row.attemptsMedian, row.attemptsMax);
                     // The median has a lower limit too: a boss beaten too easily is a miss just
                     // as one that takes too long.
                     Within(r, fmt::format("boss stage {}", row.stage), "median attempts", row.attemptsMedian, Num(p, "min", 2), Num(p, "max", 3));
                     // A separate cap on the unluckiest case. With the defaults a boss with median
                     // 3 and most 6 passes the line above and fails here.
                     Within(r, fmt::format("boss stage {}", row.stage), "most attempts", row.attemptsMax, 0, Num(p, "most", 5));
                 }
             // The text gets a piece for each boss row, so an empty one means that no boss was
             // played.
             if (fig.empty()) return NotMeasured(r, "no boss stage played");
             r.figure = fig;
         }},
        {"boss_attempts_video",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("video");
             if (!prof) return NotMeasured(r, "needs the video runs");
             int worst = 0;
             for (const StageRow& row : prof->rows)
                 if (row.boss) {
                     worst = std::max(worst, row.attemptsMax);
                     Within(r, fmt::format("boss stage {}", row.stage), "most attempts", row.attemptsMax, 0, Num(p, "max", 2));
                 }
             r.figure = fmt::format("most attempts at a boss: {}", worst);
         }},
        {"casual_reach",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("casual");
             const int stage = static_cast<int>(Num(p, "stage", 40));
             // The stage must exist in the stage table; otherwise no run could reach it and every
             // seed would count as a miss.
             if (!prof || !d.stages->count(stage)) return NotMeasured(r, "needs the casual runs up to the stage");
             // A start value above any real stage, so the first run replaces it; the figure turns
             // it into 0 when there were no runs.
             int lowest = 1 << 30;
             for (const auto& run : prof->runs) {
                 int won = 0;
                 // The highest stage won, whatever the order of the battles; a run without a win
                 // stays at 0.
                 for (const auto& b : run.battles)
                     if (b.won) won = std::max(won, b.stage);
                 lowest = std::min(lowest, won);
                 // Each seed is judged alone, with a lower limit only: a seed that stopped at
                 // stage 38 fails a target of 40 even if the others went further.
                 Within(r, fmt::format("casual seed {}", run.seed), "last stage won", won, stage, 1e300);
             }
             r.figure = fmt::format("every casual seed won stage {} or more", lowest == (1 << 30) ? 0 : lowest);
         }},
        {"neighbour_step",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto& w = d.probes->smallestWin;
             if (w.empty()) return NotMeasured(r, "needs the probes");
             const double most = Num(p, "max", 1.25);
             // The first stages are won by a handful of squads, where one squad more is a step of a half or more.
             const int from = static_cast<int>(Num(p, "from", 1));
             // A step is the larger of a ratio and its inverse and so is at least 1, which makes 1
             // the right start.
             double worst = 1;
             for (const auto& [stage, value] : w) {
                 const auto prev = w.find(stage - 1);
                 // Only pairs of ordinary stages that were both probed are compared. Steps into
                 // and out of a boss are meant to be large and are judged by "boss_step" and
                 // "after_boss".
                 if (stage < from || prev == w.end() || prev->second <= 0 || value <= 0 || IsBoss(d, stage) || IsBoss(d, stage - 1)) continue;
                 // A drop counts like a rise: from 100 to 80 the ratio is 0.8 and the step 1.25,
                 // just inside the default limit.
                 const double ratio = value / prev->second, step = std::max(ratio, 1 / ratio);
                 worst = std::max(worst, step);
                 Within(r, fmt::format("stage {}", stage), "smallest winning army over the stage before (either way)", step, 0, most);
             }
             r.figure = fmt::format("largest step {:.2f}x", worst);
         }},
        {"boss_step",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto& w = d.probes->smallestWin;
             if (w.empty()) return NotMeasured(r, "needs the probes");
             std::string fig;
             for (const auto& [stage, value] : w) {
                 const auto prev = w.find(stage - 1);
                 // A boss can be judged only against a probed stage right before it; the value
                 // there is the divisor.
                 if (!IsBoss(d, stage) || prev == w.end() || prev->second <= 0) continue;
                 const double ratio = value / prev->second;
                 fig += fmt::format("{}{}: {:.2f}x", fig.empty() ? "" : ", ", stage, ratio);
                 // Limited on both sides: from 120 to 180 is 1.5x and holds by default, while 1.1x
                 // fails because the boss hardly stands out.
                 Within(r, fmt::format("boss stage {}", stage), "smallest winning army over the stage before", ratio, Num(p, "min", 1.3), Num(p, "max", 1.6));
             }
             if (fig.empty()) return NotMeasured(r, "no boss stage probed");
             r.figure = fig;
         }},
        {"after_boss",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto& w = d.probes->smallestWin;
             if (w.empty()) return NotMeasured(r, "needs the probes");
             std::string fig;
             for (const auto& [stage, value] : w) {
                 // Looks forward from the boss, so the figure and the failure line name the stage
                 // after it.
                 const auto next = w.find(stage + 1);
                 if (!IsBoss(d, stage) || next == w.end() || value <= 0) continue;
                 const double ratio = next->second / value;
                 fig += fmt::format("{}{}: {:.2f}x", fig.empty() ? "" : ", ", stage + 1, ratio);
                 // The default limit lies below 1, so the next stage has to be easier than the
                 // boss: 160 after a boss of 200 gives 0.8 and holds.
                 Within(r, fmt::format("stage {}", stage + 1), "smallest winning army over the boss", ratio, 0, Num(p, "max", 0.85));
             }
             if (fig.empty()) return NotMeasured(r, "no stage after a boss probed");
             r.figure = fig;
         }},
        {"slack",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             if (d.probes->slack.empty()) return NotMeasured(r, "needs the probes");
             int worst = 0, stageOf = 0;
             for (const auto& [stage, ahead] : d.probes->slack) {
                 // The strict comparison keeps the first stage met when several tie for the most.
                 if (ahead > worst) worst = ahead, stageOf = stage;
                 Within(r, fmt::format("stage {}", stage), "later stages won without buying", ahead, 0, Num(p, "max", 3));
             }
             r.figure = fmt::format("most {} (after stage {})", worst, stageOf);
         }},
        {"pacing_early",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             const int stage = static_cast<int>(Num(p, "stage", 20));
             const StageRow* row = prof ? Row(*prof, stage) : nullptr;
             // A clock of zero or less stands for a stage that was never won, so it is not judged
             // as an instant win.
             if (!row || row->clockWon <= 0) return NotMeasured(r, fmt::format("stage {} not won", stage));
             // The clock is in seconds and this band's limits are in minutes: 1500 becomes 25.
             const double minutes = row->clockWon / 60;
             r.figure = fmt::format("stage {} won after {:.1f} min", stage, minutes);
             Within(r, fmt::format("stage {}", stage), "minutes of play", minutes, Num(p, "min", 0), Num(p, "max", 1e300));
         }},
        {"pacing_late",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             const int stage = static_cast<int>(Num(p, "stage", 80));
             const StageRow* row = prof ? Row(*prof, stage) : nullptr;
             if (!row || row->clockWon <= 0) return NotMeasured(r, fmt::format("stage {} not won", stage));
             // Limits here are in hours, unlike the early band's minutes.
             const double hours = row->clockWon / 3600;
             r.figure = fmt::format("stage {} won after {:.2f} h", stage, hours);
             Within(r, fmt::format("stage {}", stage), "hours of play", hours, Num(p, "min", 0), Num(p, "max", 1e300));
         }},
        {"purchases_per_win",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             if (!prof) return NotMeasured(r, "needs the diligent runs");
             const auto [first, last] = Range(p, "stages", 2, 20);
             double lo = 1e300, hi = 0;
             for (int s = first; s <= last; ++s)
                 if (const StageRow* row = Row(*prof, s)) {
                     lo = std::min(lo, row->buys), hi = std::max(hi, row->buys);
                     Within(r, fmt::format("stage {}", s), "purchases per win", row->buys, Num(p, "min", 0), Num(p, "max", 1e300));
                 }
             // With no row in the range, or no purchase in any, `hi` stays 0 and "none" is shown,
             // which also keeps the start value of `lo` out of the text.
             r.figure = hi > 0 ? fmt::format("{:.1f}-{:.1f} per win", lo, hi) : "none";
         }},
        {"buy_seconds",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             if (!prof) return NotMeasured(r, "needs the diligent runs");
             r.figure = fmt::format("{:.0f}-{:.0f} s", prof->figures.buyMin, prof->figures.buyMax);
             // The figure above comes from the report's own summary, but the verdict is taken row
             // by row. Stage 1 and rows without a positive time are not judged.
             for (const StageRow& row : prof->rows)
                 if (row.buySeconds > 0 && row.stage > 1)
                     Within(r, fmt::format("stage {}", row.stage), "seconds of fighting per purchase", row.buySeconds, Num(p, "min", 0), Num(p, "max", 1e300));
         }},
        {"mine_share",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             if (!prof) return NotMeasured(r, "needs the diligent runs");
             // Shown in percent but judged as a fraction: a share of 0.25 reads "25.0 %", and its
             // limits must be written like 0.2, not 20.
             r.figure = fmt::format("{:.1f} % of the gold earned", prof->play.mineShare * 100);
             Within(r, "the whole game", "mine share of income", prof->play.mineShare, Num(p, "min", 0), Num(p, "max", 1));
         }},
        {"warehouse_hours",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             if (d.facts->warehouseHours.empty()) return NotMeasured(r, "no gold table");
             double lo = 1e300, hi = 0;
             for (const auto& [stage, hours] : d.facts->warehouseHours) {
                 lo = std::min(lo, hours), hi = std::max(hi, hours);
                 Within(r, fmt::format("stage {}", stage), "hours until the warehouse is full", hours, Num(p, "min", 0), Num(p, "max", 1e300));
             }
             r.figure = fmt::format("{:.1f}-{:.1f} h", lo, hi);
         }},
        {"boxes_opened",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             // No box earned would mean dividing by zero below.
             if (!prof || prof->play.boxesEarned == 0) return NotMeasured(r, "no box earned");
             const double share = static_cast<double>(prof->play.boxesInTime) / prof->play.boxesEarned;
             r.figure = fmt::format("{} of {} boxes opened before the next box stage", prof->play.boxesInTime, prof->play.boxesEarned);
             Within(r, "the whole game", "share of boxes opened in time", share, Num(p, "min", 0), 1);
         }},
        {"novelty",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const int until = static_cast<int>(Num(p, "until", 80)), most = static_cast<int>(Num(p, "max", 5));
             int prev = 0, worst = 0;
             std::vector<int> stages = d.facts->noveltyStages;
             stages.push_back(until + 1);  // the gap up to the end counts too
             for (int s : stages) {
                 if (s > until + 1) break;
                 // Counts the stages strictly between two novelties: after stage 10, one at stage
                 // 15 gives 4 (11 to 14). This relies on the stages coming in ascending order; a
                 // repeated stage gives -1, which changes nothing.
                 const int gap = s - prev - 1;
                 worst = std::max(worst, gap);
                 // "max" is the first length that fails, not the last allowed one: with 5, a gap
                 // of 4 passes and a gap of 5 is reported against "at most 4".
                 if (gap >= most) Within(r, fmt::format("stages {}-{}", prev + 1, s - 1), "stages without anything new", gap, 0, most - 1);
                 prev = s;
             }
             r.figure = fmt::format("longest run without anything new: {} stages", worst);
         }},
        {"boss_variety",
         [](const nlohmann::json&, const Data& d, Result& r) {
             std::map<std::string, int> seen;
             for (const auto& [stage, kind] : d.facts->bossKinds) {
                 // This band has no limits to read: any repeated kind is a miss, so the failure is
                 // written by hand instead of through Within.
                 if (const auto it = seen.find(kind); it != seen.end()) {
                     r.held = false;
                     r.failures.push_back(fmt::format("boss stage {}: the same boss kind ({}) as stage {}", stage, kind, it->second));
                 }
                 // Emplace leaves an existing entry alone, so every repeat names the first stage
                 // with that kind: the same kind at 10, 20 and 30 gives two lines, both pointing
                 // to 10.
                 seen.emplace(kind, stage);
             }
             r.figure = fmt::format("{} boss kinds over {} boss stages", seen.size(), d.facts->bossKinds.size());
         }},
        {"units_seen",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             const auto* prof = d.Profile("diligent");
             if (!prof || d.facts->unitLevels == 0) return NotMeasured(r, "needs the diligent runs");
             const double share = static_cast<double>(prof->play.unitsSeen) / d.facts->unitLevels;
             r.figure = fmt::format("{} of {} unit levels fielded by stage {}", prof->play.unitsSeen, d.facts->unitLevels, static_cast<int>(Num(p, "until", 80)));
             // Without a "min" every unit level must have been fielded: 39 of 40 is 0.975 and
             // fails.
             Within(r, "the whole game", "share of unit levels fielded", share, Num(p, "min", 1), 1);
         }},
        {"interstitials",
         [](const nlohmann::json& p, const Data& d, Result& r) {
             double worst = 0;
             // Each profile is judged on its own and named in its failure line; the figure shows
             // only the highest.
             for (const auto& prof : *d.profiles) {
                 worst = std::max(worst, prof.play.interstitialsPer10);
                 Within(r, prof.profile, "interstitials per ten minutes", prof.play.interstitialsPer10, 0, Num(p, "max", 2));
             }
             r.figure = fmt::format("at most {:.2f} per ten minutes", worst);
         }},
    };
    return checks;
}

}  // namespace

// Ids come out in alphabetical order, the order of the map, not the order in which the checkers
// are written.
const std::vector<std::string>& BalanceBands::KnownIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const auto& [id, check] : Checkers()) v.push_back(id);
        return v;
    }();
    return ids;
}

// Use `out` only when this returns true. A file that cannot be read or parsed leaves it as it was,
// while a bad band further on leaves it holding just the bands before it.
bool BalanceBands::Load(const std::string& path, std::vector<Band>& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = fmt::format("cannot read {}", path);
        return false;
    }
    std::stringstream text;
    text << f.rdbuf();
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // test turns into an ordinary error message.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    // The order matters: a key may be looked up in a constant JSON object only once it is known to
    // be there.
    if (j.is_discarded() || !j.is_object() || !j.contains("bands") || !j["bands"].is_array()) {
        error = fmt::format("{} is not a JSON object with a list \"bands\"", path);
        return false;
    }
    out.clear();
    for (const auto& b : j["bands"]) {
        if (!b.is_object() || !b.contains("id") || !b["id"].is_string()) {
            error = fmt::format("{}: a band without an id", path);
            return false;
        }
        // The whole JSON object is kept as the parameters, so a checker finds its "min", "max" or
        // "stages" right beside the id.
        Band band{b["id"].get<std::string>(), b.value("what", std::string()), b};
        // A misspelt id stops the load here, so it cannot pass unnoticed, and Check can rely on
        // finding a checker for each loaded band.
        if (!Checkers().count(band.id)) {
            error = fmt::format("{}: band \"{}\" is not a figure of the report", path, band.id);
            return false;
        }
        out.push_back(std::move(band));
    }
    return true;
}

// Gives one result per band, in the order of the bands.
std::vector<BalanceBands::Result> BalanceBands::Check(const std::vector<Band>& bands, const BalanceReport::Data& data) {
    std::vector<Result> out;
    for (const Band& b : bands) {
        Result r;
        r.id = b.id;
        r.what = b.what;
        // `at` throws for an unknown id, so bands built by hand rather than by Load must use one
        // of KnownIds.
        Checkers().at(b.id)(b.params, data, r);
        // Lack of data is not a miss: a band that could not be measured counts as held and loses
        // any failures noted so far. Readers who care about the difference must look at `measured`
        // as well.
        if (!r.measured) r.held = true, r.failures.clear();
        out.push_back(std::move(r));
    }
    return out;
}

std::string BalanceBands::Html(const std::vector<Result>& results) {
    int held = 0, measured = 0;
    // Only measured bands enter either count, so unmeasured ones, though marked as held, do not
    // improve the "x of y".
    for (const Result& r : results) held += r.measured && r.held, measured += r.measured;
    std::string h = fmt::format("<h2>Bands</h2>\n<p>{} of {} measured bands hold.</p>\n<table>\n<tr><th>band</th><th>target</th><th>measured</th><th>holds</th></tr>\n",
                                held, measured);
    for (const Result& r : results) {
        std::string misses;
        // At most six misses are listed to keep the cell short; with 8, six lines are followed by
        // "and 2 more". Each is escaped here because the break tags around them must stay markup
        // when the row is put together.
        for (size_t i = 0; i < r.failures.size() && i < 6; ++i) misses += "<br>" + engine::HtmlEscape(r.failures[i]);
        if (r.failures.size() > 6) misses += fmt::format("<br>and {} more", r.failures.size() - 6);
        // An unmeasured band is tested first in both choices, so it gets neither the "bad" class
        // nor a "yes".
        h += fmt::format("<tr{}><td style=\"text-align:left\">{}</td><td style=\"text-align:left\">{}</td><td style=\"text-align:left\">{}{}</td><td>{}</td></tr>\n",
                         !r.measured ? "" : r.held ? "" : " class=\"bad\"", engine::HtmlEscape(r.id), engine::HtmlEscape(r.what), engine::HtmlEscape(r.figure),
                         misses, !r.measured ? "not measured" : r.held ? "yes" : "no");
    }
    return h + "</table>\n";
}

// The balance report.
#include "app/BalanceReport.h"

#include "app/BalanceBands.h"
#include "app/BalanceProbe.h"
#include "app/ChildProcess.h"
#include "battle/ArmyValue.h"
#include "battle/EnemyFormation.h"
#include "data/StageRewards.h"
#include "data/TableData.h"
#include "platform/HtmlEscape.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The trailing space is part of the prefix, so the first field starts right after it and `Fields`
// sees no empty item there.
constexpr std::string_view kPrefix = "autoplay: ";

/// The key=value fields after the prefix, or none when the line is not the autoplay's.
std::map<std::string_view, std::string_view> Fields(std::string_view line) {
    // Keys and values are views into the caller's text, so the map may be used only while that
    // text lives.
    std::map<std::string_view, std::string_view> out;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    // A line shorter than the prefix is compared as it is, since `substr` cuts the length down,
    // and it comes back as an empty map like other foreign lines.
    if (line.substr(0, kPrefix.size()) != kPrefix) return out;
    line.remove_prefix(kPrefix.size());
    while (!line.empty()) {
        const size_t space = line.find(' ');
        const std::string_view item = line.substr(0, space);
        // The split is at the first `=`, so a value may hold more of them. A bare word becomes a
        // key with an empty value, which `count` still finds; two spaces in a row give an empty
        // item that is dropped. When a key comes twice, the later value stays.
        if (const size_t eq = item.find('='); eq != std::string_view::npos) out[item.substr(0, eq)] = item.substr(eq + 1);
        else if (!item.empty()) out[item] = {};
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return out;
}

// The whole value has to be a number: "12" is taken, "12s" and "" are refused. A missing or empty
// field leaves `v` as it was, which is how the optional counts in `ParseBattle` keep their
// defaults.
template <class T>
bool Number(const std::map<std::string_view, std::string_view>& f, std::string_view key, T& v) {
    const auto it = f.find(key);
    if (it == f.end() || it->second.empty()) return false;
    const auto [end, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), v);
    return ec == std::errc() && end == it->second.data() + it->second.size();
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    // Text still in the stream's buffer has not met the disk yet; flushing before the state is
    // read makes a failed write count. A file that did not open also ends up false here.
    f.flush();
    return static_cast<bool>(f);
}

// Takes a copy because it sorts. An even count gives the mean of the two middle values: 1, 2, 3,
// 10 gives 2.5. An empty list gives 0, so callers that must tell "no data" from a real 0 check
// before calling.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rounds to whole seconds before splitting, so 59.6 becomes "1 min 00 s" and not "0 min 60 s".
// Negative times show as zero.
std::string Minutes(double seconds) {
    const long long whole = std::llround(std::max(0.0, seconds));
    return fmt::format("{} min {:02} s", whole / 60, whole % 60);
}

// ---- the plot ----

/// One panel of the picture: a frame, axes with a few ticks, lines and marks, in its own box.
class Panel {
public:
    /// `yMin` sets a log scale's floor (rounded down to a power of ten); a linear scale starts at 0.
    Panel(std::string& svg, double top, double height, int stages, double yMin, double yMax, bool logScale, std::string_view title)
        : mSvg(svg), mTop(top), mHeight(height), mStages(std::max(stages, 2)), mLog(logScale) {
        // The logarithm needs a positive value, hence the lower limit of 1. A `yMin` of 350 has a
        // logarithm of about 2.54, which rounds down to 2 and puts the floor at 100.
        mMin = logScale ? std::pow(10.0, std::floor(std::log10(std::max(1.0, yMin)))) : 0;
        // A log scale spans at least one decade, so `Y` does not divide by zero when floor and top
        // meet. On a linear scale `mMin` is 0 and `yMax` stands alone, so the caller has to pass
        // one above zero.
        mMax = std::max(yMax, mMin * 10);
        mSvg += fmt::format(R"(<text x="{}" y="{}" class="title">{}</text>)"
                            "\n",
                            kLeft, mTop - 8, engine::HtmlEscape(title));
        mSvg += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" class="frame"/>)"
                            "\n",
                            kLeft, mTop, kWidth - kLeft - kRight, mHeight);
        // Has to follow the scale limits, which it reads through `Y`. It runs in the constructor
        // so that the grid comes first in the SVG and the curves are painted over it.
        Ticks();
    }
    // Stage 1 falls on the left edge and stage `mStages` on the right one: with 80 stages they sit
    // at 70 and 940. The constructor raises `mStages` to at least 2, which keeps the divisor above
    // zero.
    double X(double stage) const { return kLeft + (stage - 1) / (mStages - 1) * (kWidth - kLeft - kRight); }
    // The value becomes a share of the height, measured up from the bottom because SVG's y grows
    // downwards. On a log scale from 100 to 10000, a value of 1000 gives (3 - 2) / (4 - 2) = 0.5,
    // the middle. Values off the scale are drawn on the nearest edge.
    double Y(double v) const {
        double t;
        if (mLog) t = (std::log10(std::max(v, mMin)) - std::log10(mMin)) / (std::log10(mMax) - std::log10(mMin));
        else t = v / mMax;
        return mTop + mHeight - std::clamp(t, 0.0, 1.0) * mHeight;
    }
    // Points are joined in the order given, so they should ascend by stage. A stage left out is
    // bridged by a straight segment, not shown as a gap.
    void Line(const std::vector<std::pair<int, double>>& points, std::string_view cls) {
        std::string d;
        for (const auto& [s, v] : points) d += fmt::format("{}{:.1f},{:.1f}", d.empty() ? "" : " ", X(s), Y(v));
        mSvg += fmt::format(R"(<polyline class="{}" points="{}"/>)"
                            "\n",
                            cls, d);
    }
    void Bar(int stage, double v, std::string_view cls) {
        // A bar takes 70 % of its stage's share of the width, and at least one unit so that it
        // stays visible with many stages. With 60 stages that is 870 / 60 * 0.7, about 10.
        const double w = std::max(1.0, (kWidth - kLeft - kRight) / static_cast<double>(mStages) * 0.7);
        mSvg += fmt::format(R"(<rect class="{}" x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}"/>)"
                            "\n",
                            cls, X(stage) - w / 2, Y(v), w, mTop + mHeight - Y(v));
    }
    void Mark(int stage, double v, std::string_view cls) {
        mSvg += fmt::format(R"(<circle class="{}" cx="{:.1f}" cy="{:.1f}" r="4"/>)"
                            "\n",
                            cls, X(stage), Y(v));
    }
    void HLine(double v, std::string_view cls, std::string_view label) {
        // The label's anchor is its end, set by the `note` class of the style sheet, so it grows
        // leftwards from the right edge and sits just above the line.
        mSvg += fmt::format(R"(<line class="{}" x1="{}" x2="{}" y1="{:.1f}" y2="{:.1f}"/><text class="note" x="{}" y="{:.1f}">{}</text>)"
                            "\n",
                            cls, kLeft, kWidth - kRight, Y(v), Y(v), kWidth - kRight - 4, Y(v) - 4, engine::HtmlEscape(label));
    }
    void Legend(int slot, std::string_view cls, std::string_view label) {
        // Slots are 190 apart, at x = 80, 270, 460 and so on. The boss entry that `Svg` draws by
        // hand repeats these offsets and has to change with them.
        const double x = kLeft + 10 + slot * 190, y = mTop + 16;
        mSvg += fmt::format(R"(<line class="{}" x1="{}" x2="{}" y1="{}" y2="{}"/><text x="{}" y="{}" class="legend">{}</text>)"
                            "\n",
                            cls, x, x + 24, y, y, x + 30, y + 4, engine::HtmlEscape(label));
    }

    // Public because both `Svg` functions size the whole picture by the panel's width, and one
    // also places a legend entry by `kLeft`.
    static constexpr double kWidth = 960, kLeft = 70, kRight = 20;

private:
    void Ticks() {
        std::vector<double> ys;
        // The limit lies slightly above `mMax` so that rounding in the repeated multiplication
        // cannot drop the top decade's tick. The linear branch cuts the scale into quarters, so a
        // caller that wants whole-number ticks passes a top divisible by 4.
        if (mLog)
            for (double v = mMin; v <= mMax * 1.0001; v *= 10) ys.push_back(v);
        else
            for (int i = 0; i <= 4; ++i) ys.push_back(mMax * i / 4);
        for (double v : ys)
            mSvg += fmt::format(R"(<line class="grid" x1="{}" x2="{}" y1="{:.1f}" y2="{:.1f}"/><text class="axis" x="{}" y="{:.1f}">{}</text>)"
                                "\n",
                                kLeft, kWidth - kRight, Y(v), Y(v), kLeft - 6, Y(v) + 4, FormatTick(v));
        const int step = mStages > 40 ? 10 : 5;
        // The first step is one shorter, which puts the later labels on round numbers: 1, 10, 20,
        // 30 with a step of 10, and 1, 5, 10, 15 with a step of 5.
        for (int s = 1; s <= mStages; s += (s == 1 ? step - 1 : step))
            mSvg += fmt::format(R"(<text class="axis xaxis" x="{:.1f}" y="{:.1f}">{}</text>)"
                                "\n",
                                X(s), mTop + mHeight + 16, s);
    }
    // From 10000 up the label is in thousands, 25000 giving "25k"; below 10 it keeps one decimal
    // so that small scales still have distinct ticks.
    static std::string FormatTick(double v) {
        if (v >= 10000) return fmt::format("{:.0f}k", v / 1000);
        if (v >= 10) return fmt::format("{:.0f}", v);
        return fmt::format("{:.1f}", v);
    }

    // A reference to the caller's picture: the string has to outlive the panel, and the caller may
    // append to it between two calls, as the boss legend does.
    std::string& mSvg;
    double mTop, mHeight;
    int mStages;
    bool mLog;
    double mMin = 0, mMax = 1;
};

}  // namespace

bool BalanceReport::ParseBattle(std::string_view line, Battle& out) {
    const auto f = Fields(line);
    // The summary line carries a `result` as well, so it has to be ruled out by its `summary` key
    // before `result` is looked at.
    if (f.empty() || f.count("summary") || !f.count("result")) return false;
    // Filled apart from `out` and copied over only at the end, so a refused line leaves the
    // caller's battle untouched.
    Battle b;
    const std::string_view result = f.at("result");
    if (result != "won" && result != "lost") return false;
    b.won = result == "won";
    // These fields are required: one that is missing or not a plain number refuses the whole line,
    // since a battle with gaps would pull the means of `Aggregate` towards zero.
    if (!Number(f, "stage", b.stage) || !Number(f, "attempt", b.attempt) || !Number(f, "army", b.army) || !Number(f, "enemy", b.enemy) ||
        !Number(f, "gold_before", b.goldBefore) || !Number(f, "gold_after", b.goldAfter) || !Number(f, "spent", b.spent) ||
        !Number(f, "earned", b.earned) || !Number(f, "time", b.time))
        return false;
    if (b.stage <= 0) return false;
    // Counts of later lines; an older line without them reads as zero.
    Number(f, "buys", b.buys);
    Number(f, "mine", b.mine);
    Number(f, "boxes", b.boxes);
    Number(f, "ads", b.ads);
    Number(f, "videos", b.videos);
    Number(f, "clock", b.clock);
    // Needs a string of its own, as the view in the map ends with the line while the battle is
    // kept for the whole report.
    if (const auto it = f.find("formation"); it != f.end()) b.formation = std::string(it->second);
    out = b;
    return true;
}

bool BalanceReport::ParseSummary(std::string_view line, SeedRun& run) {
    const auto f = Fields(line);
    if (!f.count("summary")) return false;
    // The numbers are read into locals first, so an incomplete summary leaves `run` as it was and
    // `summarySeen` false, which `RunChild` then reports as an error.
    int last = 0;
    double time = 0;
    const auto result = f.find("result");
    if (result == f.end() || !Number(f, "last_stage", last) || !Number(f, "game_time", time)) return false;
    run.summarySeen = true;
    // Any result other than "reached" counts as stuck.
    run.reached = result->second == "reached";
    run.lastStage = last;
    run.gameTime = time;
    return true;
}

// Called for each line of a child's output. A line that is neither a battle nor a complete summary
// is dropped without a word, so a child may mix its other output in.
void BalanceReport::ReadLine(std::string_view line, SeedRun& run) {
    Battle b;
    if (ParseBattle(line, b)) run.battles.push_back(b);
    else ParseSummary(line, run);
}

std::map<int, BalanceReport::StageInfo> BalanceReport::StagesOf(const TableData& tables) {
    std::map<int, StageInfo> out;
    int last = 0;
    for (const auto& s : tables.BattleStage) {
        // Boss, cost of a purchase and whether the win gives a box, in the order of `StageInfo`'s
        // members.
        out[static_cast<int>(s->ID)] = {ArmyValue::BossStage(tables, s->ID), s->TakeOutCardCost, StageRewards::KindOf(*s) == StageRewardKind::Box};
        last = std::max(last, static_cast<int>(s->ID));
    }
    // Twenty stages past the table's last one are entered as plain stages with the purchase cost
    // of the first random stage; a table ending at 80 gets 81 to 100. Without random stages the
    // map ends with the table, and `Aggregate` then leaves later stages without a purchase time.
    if (!tables.RandomStage.empty())
        for (int stage = last + 1; stage <= last + 20; ++stage) out[stage] = {false, tables.RandomStage.front()->TakeOutCardCost};
    return out;
}

// Works in two passes: each seed's battles are grouped by stage and added into one `Sum` per
// stage, then each `Sum` becomes a row. Both maps are ordered, so the rows come out ascending by
// stage; `Summarise` compares neighbours and the plots read the last row on that footing.
std::vector<BalanceReport::StageRow> BalanceReport::Aggregate(const std::vector<SeedRun>& runs, const std::map<int, StageInfo>& stages) {
    struct Sum {
        int seedsPlayed = 0, seedsWon = 0, attemptsToWin = 0, attemptsMax = 0, battles = 0, wins = 0;
        double army = 0, enemy = 0, earned = 0, spent = 0, time = 0, buys = 0, mine = 0;
        std::vector<double> attempts, clockWon;
    };
    std::map<int, Sum> sums;
    for (const SeedRun& run : runs) {
        std::map<int, std::vector<const Battle*>> byStage;
        // The pointers refer to the run's own battles, which do not change here. Within a stage
        // they keep the order of play, which the count up to the first win depends on.
        for (const Battle& b : run.battles) byStage[b.stage].push_back(&b);
        for (const auto& [stage, battles] : byStage) {
            Sum& s = sums[stage];
            // A `Sum` exists only for a stage that some seed played, so this is at least 1 and the
            // divisions by it below need no check.
            ++s.seedsPlayed;
            int attempts = 0;
            bool won = false;
            for (const Battle* b : battles) {
                // Counts battles up to and including the first win. Lost, lost, won, won gives 3
                // attempts, while battles, wins, gold and time take in all four.
                if (!won) ++attempts;
                won |= b->won;
                ++s.battles;
                s.wins += b->won;
                s.army += static_cast<double>(b->army);
                s.enemy += static_cast<double>(b->enemy);
                s.earned += static_cast<double>(b->earned);
                s.spent += static_cast<double>(b->spent);
                s.time += b->time;
                s.buys += b->buys;
                s.mine += static_cast<double>(b->mine);
            }
            if (won) {
                // Only seeds that won enter the mean and the median of the attempts. If one seed
                // wins at its 2nd battle and another loses 7 and stays stuck, the mean is 2 while
                // `attemptsMax`, taken over both, is 7.
                ++s.seedsWon;
                s.attemptsToWin += attempts;
                s.attempts.push_back(attempts);
                for (const Battle* b : battles)
                    if (b->won) {
                        // The clock of the first win only; a later win of the same stage says
                        // nothing about when the player got there.
                        s.clockWon.push_back(b->clock);
                        break;
                    }
            }
            s.attemptsMax = std::max(s.attemptsMax, attempts);
        }
    }
    std::vector<StageRow> rows;
    for (const auto& [stage, s] : sums) {
        StageRow r;
        r.stage = stage;
        const auto info = stages.find(stage);
        r.boss = info != stages.end() && info->second.boss;
        r.seedsPlayed = s.seedsPlayed;
        r.seedsWon = s.seedsWon;
        // Stays 0 when no seed won the stage, so read it together with `seedsWon`: a 0 here is the
        // worst case, not an easy stage.
        r.attemptsMean = s.seedsWon ? static_cast<double>(s.attemptsToWin) / s.seedsWon : 0;
        r.attemptsMax = s.attemptsMax;
        r.winRate = s.battles ? static_cast<double>(s.wins) / s.battles : 0;
        // Army and enemy values are means per battle, since each battle has its own. Gold, time
        // and purchases below are totals per seed that played the stage, so a stage fought five
        // times shows the gold of all five.
        r.army = s.battles ? s.army / s.battles : 0;
        r.enemy = s.battles ? s.enemy / s.battles : 0;
        r.earned = s.earned / s.seedsPlayed;
        r.spent = s.spent / s.seedsPlayed;
        r.time = s.time / s.seedsPlayed;
        r.buys = s.buys / s.seedsPlayed;
        r.mine = s.mine / s.seedsPlayed;
        r.attemptsMedian = Median(s.attempts);
        r.clockWon = Median(s.clockWon);
        // Fighting seconds that pay for one purchase at the pace the stage earns.
        if (info != stages.end() && s.earned > 0) r.buySeconds = static_cast<double>(info->second.buyCost) * s.time / s.earned;
        rows.push_back(r);
    }
    return rows;
}

// Expects the rows of `Aggregate`, ascending by stage, and the runs they were made from.
BalanceReport::Figures BalanceReport::Summarise(const std::vector<StageRow>& rows, const std::vector<SeedRun>& runs) {
    Figures f;
    for (size_t i = 0; i < rows.size(); ++i) {
        const StageRow& r = rows[i];
        // A ratio needs the stage directly before it: with stage 6 missing, 7 is not compared with
        // 5. Boss stages are left out as the upper half of the ratio but still serve as the lower
        // half for the stage after them.
        if (i > 0 && rows[i - 1].stage == r.stage - 1 && rows[i - 1].enemy > 0 && !r.boss) {
            const double ratio = r.enemy / rows[i - 1].enemy;
            // The comparison is strict, so of several stages with the same worst ratio the
            // earliest is named; the attempts below follow the same rule.
            if (ratio > f.worstRatio) {
                f.worstRatio = ratio;
                f.worstRatioStage = r.stage;
            }
        }
        if (r.attemptsMax > f.mostAttempts) {
            f.mostAttempts = r.attemptsMax;
            f.mostAttemptsStage = r.stage;
        }
        // A cost of 100 on a stage that earned 300 gold in 60 s gives 100 * 60 / 300 = 20 s. Rows
        // without such a figure are passed over. `buyMin` starts at 0, which here means "none
        // yet", so the first figure replaces it instead of losing the minimum to 0.
        if (r.buySeconds > 0) {
            f.buyMin = f.buyMin > 0 ? std::min(f.buyMin, r.buySeconds) : r.buySeconds;
            f.buyMax = std::max(f.buyMax, r.buySeconds);
        }
    }
    f.seeds = static_cast<int>(runs.size());
    double total = 0;
    int counted = 0;
    for (const SeedRun& run : runs) {
        f.seedsReached += run.reached;
        double t = 0;
        bool won80 = false;
        // Adds up lost and repeated battles of stages 1 to 80 as well. Only a seed that won stage
        // 80 is counted, because the time of a stuck seed would make the way there look short.
        for (const Battle& b : run.battles)
            if (b.stage <= 80) {
                t += b.time;
                won80 |= b.stage == 80 && b.won;
            }
        if (won80) {
            total += t;
            ++counted;
        }
    }
    // 0 means that no seed won stage 80, as in a report that plays fewer stages.
    f.timeTo80 = counted ? total / counted : 0;
    return f;
}

std::string BalanceReport::Csv(const std::vector<StageRow>& rows) {
    // The 13 column names and the format string below list the same fields in the same order; a
    // new column has to go into both.
    std::string out =
        "stage,boss,seeds_played,seeds_won,attempts_mean,attempts_max,win_rate,army_value,enemy_value,gold_earned,gold_spent,game_time_s,"
        "buy_seconds\n";
    for (const StageRow& r : rows)
        out += fmt::format("{},{},{},{},{:.2f},{},{:.3f},{:.0f},{:.0f},{:.0f},{:.0f},{:.1f},{:.1f}\n", r.stage, r.boss ? 1 : 0, r.seedsPlayed, r.seedsWon,
                           r.attemptsMean, r.attemptsMax, r.winRate, r.army, r.enemy, r.earned, r.spent, r.time, r.buySeconds);
    return out;
}

// The picture of one profile, which `Html` sets into its page. Three panels lie one below the
// other, each kept in its own block so that its scale and curves end with it.
std::string BalanceReport::Svg(const std::vector<StageRow>& rows) {
    constexpr double kPanel = 260, kGap = 60, kTop = 40;
    std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}" font-family="sans-serif" font-size="12">)"
                                  "\n",
                                  Panel::kWidth, kTop + 3 * (kPanel + kGap));
    svg += R"(<style>
.frame{fill:#fbfaf6;stroke:#999}.grid{stroke:#e3e0d6}.axis{fill:#555;text-anchor:end}.xaxis{text-anchor:middle}
.title{font-size:14px;font-weight:bold;fill:#333}.legend{fill:#333}.note{fill:#777;text-anchor:end;font-size:11px}
.enemy{fill:none;stroke:#c0392b;stroke-width:2}.army{fill:none;stroke:#2e6fd1;stroke-width:2}
.earned{fill:none;stroke:#d4a017;stroke-width:2}.spent{fill:none;stroke:#6b6b6b;stroke-width:2;stroke-dasharray:5 3}
.boss{fill:#7d3c98}.attempts{fill:#5d9b5d}.limit{stroke:#c0392b;stroke-dasharray:4 3}
</style>
)";
    svg += R"(<rect width="100%" height="100%" fill="#ffffff"/>)"
           "\n";
    // Has to come before `rows.back()`, which needs at least one row, and still returns a complete
    // picture.
    if (rows.empty()) return svg + R"(<text x="20" y="40">no battles were played</text></svg>)" + "\n";
    const int stages = rows.back().stage;
    // The starting values matter: 1 keeps the logarithms below from going under zero, and 3
    // attempts keep the limit line inside its panel even when each stage is won at once.
    double valueMax = 1, valueMin = 1e300, goldMax = 1, attemptsMax = 3;
    for (const StageRow& r : rows) {
        valueMax = std::max({valueMax, r.army, r.enemy});
        for (double v : {r.army, r.enemy})
            if (v > 0) valueMin = std::min(valueMin, v);
        goldMax = std::max({goldMax, r.earned, r.spent});
        attemptsMax = std::max(attemptsMax, static_cast<double>(r.attemptsMax));
    }
    // Round the scales up to a pleasant figure.
    valueMax = std::pow(10.0, std::ceil(std::log10(valueMax)));
    // Rounds up to the next multiple of the leading power of ten: 3400 has a step of 1000 and
    // becomes 4000.
    const double goldStep = std::pow(10.0, std::floor(std::log10(goldMax)));
    goldMax = std::ceil(goldMax / goldStep) * goldStep;
    std::vector<std::pair<int, double>> enemy, army, earned, spent;
    for (const StageRow& r : rows) {
        // Values of 0 are left out, since a log scale has no place for them and they would be
        // drawn as a drop to the floor.
        if (r.enemy > 0) enemy.emplace_back(r.stage, r.enemy);
        if (r.army > 0) army.emplace_back(r.stage, r.army);
        earned.emplace_back(r.stage, r.earned);
        spent.emplace_back(r.stage, r.spent);
    }

    double top = kTop;
    {
        Panel p(svg, top, kPanel, stages, valueMin, valueMax, true, "Difficulty: enemy value and the player's army value per stage (log scale)");
        p.Line(enemy, "enemy");
        p.Line(army, "army");
        for (const StageRow& r : rows)
            if (r.boss) p.Mark(r.stage, r.enemy, "boss");
        p.Legend(0, "enemy", "enemy value");
        p.Legend(1, "army", "army value");
        // `Legend` draws line samples only, so the entry for the round boss mark is placed by hand
        // in the third slot, the one after the two above.
        svg += fmt::format(R"(<circle class="boss" cx="{}" cy="{}" r="4"/><text x="{}" y="{}" class="legend">boss stage</text>)"
                           "\n",
                           Panel::kLeft + 10 + 2 * 190 + 12, top + 16, Panel::kLeft + 10 + 2 * 190 + 30, top + 20);
    }
    top += kPanel + kGap;
    {
        Panel p(svg, top, kPanel, stages, 0, goldMax, false, "Economy: gold earned and spent per stage (mean over the seeds)");
        p.Line(earned, "earned");
        p.Line(spent, "spent");
        p.Legend(0, "earned", "gold earned");
        p.Legend(1, "spent", "gold spent");
    }
    top += kPanel + kGap;
    {
        // The four tick steps are whole numbers only when the top divides by 4: at most 3 attempts
        // gives 4, and 5 attempts gives ceil(6 / 4) * 4 = 8 with ticks at 0, 2, 4, 6 and 8.
        Panel p(svg, top, kPanel, stages, 0, std::ceil((attemptsMax + 1) / 4) * 4, false,  // whole-number ticks
                "Battles to win each stage (most on any seed)");
        for (const StageRow& r : rows) p.Bar(r.stage, r.attemptsMax, "attempts");
        p.HLine(3, "limit", "3 attempts");
    }
    return svg + "</svg>\n";
}

// Builds a complete page for one profile. `Run` later looks for its closing body tag to put
// further sections in front of it, so that tag has to stay. `rows` and `f` belong to one profile,
// while `runs` may hold the games of several.
std::string BalanceReport::Html(const std::vector<StageRow>& rows, const Figures& f, const std::vector<SeedRun>& runs) {
    std::string h = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Fort Merge balance report</title>
<style>
body{font-family:sans-serif;margin:2em auto;max-width:1000px;color:#222}
table{border-collapse:collapse;font-size:13px}td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}
th{background:#f1efe8}tr.boss td{background:#f3e9f7}.bad{color:#c0392b;font-weight:bold}
dl{display:grid;grid-template-columns:max-content auto;gap:4px 16px}dt{font-weight:bold}
</style></head><body>
<h1>Fort Merge balance report</h1>
)";
    const auto bad = [](bool b) { return b ? R"( class="bad")" : ""; };
    h += "<dl>\n";
    h += fmt::format("<dt>Seeds</dt><dd>{} run, {} reached their target</dd>\n", f.seeds, f.seedsReached);
    // The limits for red figures, 1.35 here and 3 attempts below, are fixed in this page and apart
    // from the designer's bands, which are checked elsewhere.
    h += fmt::format("<dt>Worst stage-to-stage enemy ratio</dt><dd{}>{:.2f} (stage {}; boss stages left out)</dd>\n", bad(f.worstRatio > 1.35),
                     f.worstRatio, f.worstRatioStage);
    h += fmt::format("<dt>Most battles to win a stage</dt><dd{}>{} (stage {})</dd>\n", bad(f.mostAttempts > 3), f.mostAttempts, f.mostAttemptsStage);
    h += fmt::format("<dt>Fighting time to stage 80</dt><dd>{} of game time (mean over the seeds that won it)</dd>\n", Minutes(f.timeTo80));
    h += fmt::format("<dt>Time to earn a purchase</dt><dd>{:.0f} s to {:.0f} s of fighting at each stage's pace</dd>\n", f.buyMin, f.buyMax);
    h += "</dl>\n";
    // Lists seeds that failed as well as seeds that were played properly but got stuck; an error's
    // text takes precedence. It is escaped because it may hold characters that HTML would read as
    // markup.
    for (const SeedRun& run : runs)
        if (!run.error.empty() || !run.reached)
            h += fmt::format("<p class=\"bad\">Seed {}: {} (its log: <a href=\"seed_{}.log\">seed_{}.log</a>)</p>\n", run.seed,
                             engine::HtmlEscape(run.error.empty() ? fmt::format("stuck after stage {}", run.lastStage) : run.error), run.seed, run.seed);
    h += "<p>The picture is also <a href=\"balance.svg\">balance.svg</a>; the table is <a href=\"stages.csv\">stages.csv</a>.</p>\n";
    h += Svg(rows);
    h += "<h2>Stages</h2>\n<table>\n<tr><th>stage</th><th>boss</th><th>seeds won</th><th>battles to win (mean)</th><th>most</th><th>win rate</th>"
         "<th>army value</th><th>enemy value</th><th>gold earned</th><th>gold spent</th><th>fighting s</th><th>s per purchase</th></tr>\n";
    for (const StageRow& r : rows)
        h += fmt::format("<tr{}><td>{}</td><td>{}</td><td{}>{}/{}</td><td>{:.2f}</td><td{}>{}</td><td>{:.0f} %</td><td>{:.0f}</td><td>{:.0f}</td>"
                         "<td>{:.0f}</td><td>{:.0f}</td><td>{:.1f}</td><td>{:.0f}</td></tr>\n",
                         r.boss ? R"( class="boss")" : "", r.stage, r.boss ? "boss" : "", bad(r.seedsWon < r.seedsPlayed), r.seedsWon, r.seedsPlayed,
                         r.attemptsMean, bad(r.attemptsMax > 3), r.attemptsMax, r.winRate * 100, r.army, r.enemy, r.earned, r.spent, r.time,
                         r.buySeconds);
    return h + "</table>\n</body></html>\n";
}

BalanceReport::SeedRun BalanceReport::RunChild(const std::vector<std::string>& argv, std::uint64_t seed, const std::string& logPath) {
    SeedRun run;
    run.seed = seed;
    // `ReadLine` builds the run up while the child's output comes in, so battles played before a
    // crash are kept and still enter the report.
    const ChildExit exit = RunChildProcess(argv, [&run](std::string_view line) { ReadLine(line, run); }, logPath);
    run.exitCode = exit.exitCode;
    run.error = exit.error;
    if (!run.error.empty()) return run;
    // The missing summary is checked first because it shows that the game was cut off, whatever
    // the exit code. With a summary, codes 0 and 1 both count as a proper end; whether the target
    // was reached comes from the summary itself.
    if (!run.summarySeen) run.error = fmt::format("the child ended (exit code {}) without its summary line", run.exitCode);
    else if (run.exitCode != 0 && run.exitCode != 1) run.error = fmt::format("the child ended with exit code {}", run.exitCode);
    return run;
}

// Goes from checks that cost nothing, through the games and the smallest-army probes in one pool,
// to the slack battles, which need the games' winning armies. Then it checks the bands, writes the
// files and only at the end decides on the exit code, so a failed band or game still leaves a
// report behind.
int BalanceReport::Run(const Options& o, const std::map<int, StageInfo>& stages) {
    const fs::path dir = o.dir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Find out now, not after minutes of play, that the folder takes files.
    if (ec || !WriteFile(dir / "stages.csv", "")) {
        std::cerr << fmt::format("balance report: cannot write into {}: {}\n", dir.string(), ec ? ec.message() : "the file cannot be written");
        return 1;
    }
    // The code below relies on this: it divides by the number of seeds and reads the first profile
    // without asking again.
    if (o.child.empty() || o.seeds <= 0 || o.profiles.empty()) {
        std::cerr << "balance report: no child program, no seed or no profile\n";
        return 1;
    }
    std::vector<BalanceBands::Band> bands;
    if (!o.bandsPath.empty()) {
        std::string error;
        if (!BalanceBands::Load(o.bandsPath, bands, error)) {
            std::cerr << "balance report: " << error << "\n";
            return 1;
        }
    }
    // A misspelt id would otherwise check nothing and pass. With no bands file the list is empty,
    // so naming any id ends here too.
    for (const std::string& id : o.checkOnly)
        if (std::none_of(bands.begin(), bands.end(), [&](const BalanceBands::Band& b) { return b.id == id; })) {
            std::cerr << fmt::format("balance report: band \"{}\" is not in {}\n", id, o.bandsPath.empty() ? std::string("the bands file") : o.bandsPath);
            return 1;
        }
    // An empty `checkOnly` means that each band counts towards the exit code.
    const auto checked = [&](const std::string& id) { return o.checkOnly.empty() || std::find(o.checkOnly.begin(), o.checkOnly.end(), id) != o.checkOnly.end(); };
    // The process number in the name keeps two reports running at the same time out of each
    // other's folders.
    const fs::path work = fs::temp_directory_path(ec) / fmt::format("fm-balance-{}", getpid());
    fs::create_directories(work, ec);
    if (ec) {
        std::cerr << fmt::format("balance report: cannot make a work folder {}: {}\n", work.string(), ec.message());
        return 1;
    }
    // `jobs` of 0 asks for one thread per core. `hardware_concurrency` may itself return 0 when it
    // cannot tell, hence the lower limit of 1.
    const unsigned jobs = std::max(1u, o.jobs ? o.jobs : std::thread::hardware_concurrency());
    std::mutex printing;
    // Runs the tasks on `jobs` threads; each task is a child process or a few of them.
    const auto runAll = [&](size_t count, const std::function<void(size_t)>& task) {
        // The shared counter hands each index to exactly one thread, and a thread that finishes
        // takes the next one, so long and short tasks even out. Tasks run in no fixed order and at
        // the same time: each may write only to its own slot or under a lock.
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < std::min<size_t>(jobs, count); ++t)
            threads.emplace_back([&] {
                for (size_t i = next++; i < count; i = next++) task(i);
            });
        // Waiting here is what lets the tasks capture locals by reference and lets the caller read
        // their results without a lock.
        for (auto& t : threads) t.join();
    };

    // The games: every profile on every seed.
    const size_t games = o.profiles.size() * static_cast<size_t>(o.seeds);
    // Sized in advance so that each game writes its own element and nothing moves while threads
    // run. Profile p with seed s sits at p * seeds + s - 1.
    std::vector<SeedRun> runs(games);
    int done = 0;
    std::cout << fmt::format("balance report: {} profiles x {} seeds, {} stages each, {} at once\n", o.profiles.size(), o.seeds, o.stages,
                             std::min<size_t>(jobs, games))
              << std::flush;
    // The smallest winning armies do not depend on the games: their practice battles share the
    // pool with the games, after them in the queue, so no core idles while the last games finish.
    // Each task is a run of neighbouring stages on one probe seed, searched from the rung the stage
    // before needed (or each stage halved afresh over the whole ladder with `probeHalving`).
    Probes probes;
    std::string probeError;
    std::atomic<int> probeBattles{0};
    std::vector<BalanceProbe::Army> ladder;
    // The probes read only the text and the value of a rung, so its level and cell count are left
    // at 0.
    for (const auto& [text, value] : o.ladder) ladder.push_back({text, value, 0, 0});
    std::vector<int> probeStages;
    if (!ladder.empty() && o.probeSeeds > 0)
        for (const auto& [stage, info] : stages)
            if (stage <= o.stages) probeStages.push_back(stage);
    const size_t probeSeeds = static_cast<size_t>(std::max(0, o.probeSeeds));
    // Halving starts each stage afresh, so stages gain nothing from sharing a task. The outward
    // search does, as it starts from the rung of the stage before.
    const size_t chunk = o.probeHalving ? 1 : static_cast<size_t>(std::max(1, o.probeRun));
    // Rounds up so that a short last run is kept: 60 stages in runs of 8 give 8 runs, the last
    // with 4 stages.
    const size_t chunks = (probeStages.size() + chunk - 1) / chunk;
    // One value per stage and probe seed, the seeds of a stage side by side. -1 stands for "not
    // measured" and differs from 0, which the probe returns when even the strongest army loses.
    std::vector<double> wins(probeStages.size() * probeSeeds, -1);
    const auto probeRun = [&](size_t t) {
        // Splits the task number into a seed and a first stage. With 3 probe seeds and runs of 8,
        // task 7 is seed index 1 and starts at stage index 7 / 3 * 8 = 16. Without probe seeds
        // there are no such tasks, so nothing is divided by zero.
        const size_t seed = t % probeSeeds, first = t / probeSeeds * chunk;
        const fs::path data = work / fmt::format("probe_{}", t);
        std::error_code wec;
        fs::create_directories(data, wec);
        BalanceProbe probe(o.child, data.string());
        // -1 makes the first stage of the run search the whole ladder; after that
        // `SmallestWinNear` keeps the rung here for the next stage. It belongs to one task, so
        // runs do not influence each other.
        int near = -1;
        for (size_t s = first; s < std::min(first + chunk, probeStages.size()); ++s) {
            double& w = wins[s * probeSeeds + seed];
            // The index starts at 0 but the seeds start at 1, as those of the games do; the slack
            // part matches the two by number.
            w = o.probeHalving ? probe.SmallestWin(probeStages[s], ladder, seed + 1) : probe.SmallestWinNear(probeStages[s], ladder, seed + 1, near);
            if (w < 0) {
                std::lock_guard lock(printing);
                probeError = probe.error();
                // The stages left in this run keep their -1 and are passed over when the median is
                // taken. Only one reason is kept, that of the last failure to get here.
                break;
            }
        }
        probeBattles += probe.battles();
    };
    // Indices below `games` are games and the rest are probe runs, so the queue starts the games
    // first.
    runAll(games + chunks * probeSeeds, [&](size_t i) {
        if (i >= games) return probeRun(i - games);
        std::error_code wec;  // each thread its own
        // With 5 seeds, index 7 is the second profile (7 / 5 = 1) and seed 7 % 5 + 1 = 3. The
        // slices per profile further down depend on this order.
        const std::string& profile = o.profiles[i / static_cast<size_t>(o.seeds)];
        const std::uint64_t seed = i % static_cast<size_t>(o.seeds) + 1;
        // The profile is part of the name as soon as there are several, or one other than
        // "diligent"; otherwise two profiles with the same seed would share a data folder and a
        // log.
        const std::string name = o.profiles.size() == 1 && profile == "diligent" ? fmt::format("seed_{}", seed) : fmt::format("{}_seed_{}", profile, seed);
        const fs::path data = work / name;
        fs::create_directories(data, wec);
        std::vector<std::string> argv = o.child;
        for (std::string a : {std::string("--headless"), std::string("--autoplay"), std::to_string(o.stages), std::string("--seed"), std::to_string(seed),
                              std::string("--data-dir"), data.string(), std::string("--autoplay-profile"), profile})
            argv.push_back(std::move(a));
        const std::string log = (work / (name + ".log")).string();
        runs[i] = RunChild(argv, seed, log);
        // Set after the line above, which replaces the whole element and would wipe an earlier
        // value.
        runs[i].profile = profile;
        const SeedRun& run = runs[i];
        // The log of a seed that failed or got stuck stays with the report.
        if (!run.error.empty() || !run.reached) fs::copy_file(log, dir / (name + ".log"), fs::copy_options::overwrite_existing, wec);
        // Guards the counter and the output together, so that the lines of one game are not mixed
        // with those of another and the count shown is the right one.
        std::lock_guard lock(printing);
        ++done;
        if (!run.error.empty()) {
            std::cerr << fmt::format("balance report: {} seed {}: {}; the end of its log:\n", profile, seed, run.error);
            std::ifstream f(log);
            std::deque<std::string> tail;
            for (std::string l; std::getline(f, l);) {
                tail.push_back(l);
                // Keeps a sliding window, so only the last ten lines are held however long the log
                // is.
                if (tail.size() > 10) tail.pop_front();
            }
            for (const auto& l : tail) std::cerr << "  " << l << "\n";
        } else {
            // `lastStage` is the last one passed, so a stuck run names the stage after it: a last
            // stage of 40 prints "stuck at stage 41".
            std::cout << fmt::format("balance report: {} seed {} {} stage {} after {} battles, {} of game time ({}/{})\n", profile, seed,
                                     run.reached ? "reached" : "stuck at", run.reached ? run.lastStage : run.lastStage + 1, run.battles.size(),
                                     Minutes(run.gameTime), done, games)
                      << std::flush;
        }
    });

    std::vector<ProfileRun> profiles;
    for (size_t p = 0; p < o.profiles.size(); ++p) {
        ProfileRun pr;
        pr.profile = o.profiles[p];
        // The games of a profile lie side by side: with 3 seeds the second profile owns elements
        // 3, 4 and 5.
        pr.runs.assign(runs.begin() + static_cast<std::ptrdiff_t>(p * o.seeds), runs.begin() + static_cast<std::ptrdiff_t>((p + 1) * o.seeds));
        pr.rows = Aggregate(pr.runs, stages);
        pr.figures = Summarise(pr.rows, pr.runs);
        pr.play = Play(pr.runs, stages);
        profiles.push_back(std::move(pr));
    }

    // The probes' other half: how many later stages the armies that won a stage win without buying.
    if (!probeStages.empty()) {
        const size_t seeds = probeSeeds;
        std::atomic<int>& battles = probeBattles;
        for (size_t s = 0; s < probeStages.size(); ++s) {
            std::vector<double> v;
            for (size_t k = 0; k < seeds; ++k)
                if (wins[s * seeds + k] >= 0) v.push_back(wins[s * seeds + k]);
            // The median over the seeds that gave an answer. A 0, where no army of the ladder won,
            // stays in: 1200, 0 and 1500 give 1200. A stage with no answer at all gets no entry,
            // which the CSV shows as an empty cell.
            if (!v.empty()) probes.smallestWin[probeStages[s]] = Median(v);
        }
        // Slack: the first profile's winning armies on the probe seeds.
        struct SlackTask {
            int stage;
            std::string army;
            std::uint64_t seed;
        };
        // One task per win that has a later stage within the report and a recorded army; "-"
        // stands for no army. Each is replayed with the seed of its own game, so only games whose
        // seed is also a probe seed take part.
        std::vector<SlackTask> tasks;
        const ProfileRun& first = profiles.front();
        for (const SeedRun& run : first.runs)
            if (run.seed <= seeds)
                for (const Battle& b : run.battles)
                    if (b.won && b.stage < o.stages && !b.formation.empty() && b.formation != "-") tasks.push_back({b.stage, b.formation, run.seed});
        // Starts at -1, the same value `Slack` returns on an error, so both are passed over below.
        std::vector<int> slack(tasks.size(), -1);
        runAll(tasks.size(), [&](size_t i) {
            const fs::path data = work / fmt::format("slack_{}", i);
            std::error_code wec;
            fs::create_directories(data, wec);
            BalanceProbe probe(o.child, data.string());
            slack[i] = probe.Slack(tasks[i].stage, tasks[i].army, tasks[i].seed, o.slackMost);
            battles += probe.battles();
        });
        // Keeps the best result of a stage over its seeds and wins. Failed tasks add no entry, so
        // an unmeasured stage does not pass for a slack of 0.
        for (size_t i = 0; i < tasks.size(); ++i)
            if (slack[i] >= 0) probes.slack[tasks[i].stage] = std::max(probes.slack[tasks[i].stage], slack[i]);
        probes.battles = battles;
        std::cout << fmt::format("balance report: {} practice battles for the smallest winning armies and the slack\n", probes.battles) << std::flush;
    }
    // Only now, since the slack battles still need their folders here. The logs worth keeping were
    // copied into the report's folder when their games ended.
    fs::remove_all(work, ec);

    // Holds pointers to locals of this function and to the caller's options and stages, so it must
    // not be kept beyond this call.
    const Data data{&profiles, &probes, &o.facts, &stages};
    const std::vector<BalanceBands::Result> results = BalanceBands::Check(bands, data);
    const ProfileRun& first = profiles.front();
    // The figures and the table are those of the first profile, but the runs of all profiles go in
    // so that each failed or stuck seed is listed.
    std::string html = Html(first.rows, first.figures, runs);
    std::string more;
    if (!bands.empty()) more += BalanceBands::Html(results);
    more += "<h2>Profiles</h2>\n<table>\n<tr><th>profile</th><th>seeds reached</th><th>stage after 10 / 20 / 60 min</th><th>mine share</th>"
            "<th>boxes opened in time</th><th>interstitials per 10 min</th><th>unit levels fielded</th><th>most attempts</th></tr>\n";
    for (const ProfileRun& p : profiles)
        more += fmt::format("<tr><td>{}</td><td>{}/{}</td><td>{:.0f} / {:.0f} / {:.0f}</td><td>{:.1f} %</td><td>{}/{}</td><td>{:.2f}</td><td>{}</td><td>{} (stage {})</td></tr>\n",
                            engine::HtmlEscape(p.profile), p.figures.seedsReached, p.figures.seeds, p.play.reachedAt[0], p.play.reachedAt[1], p.play.reachedAt[2],
                            p.play.mineShare * 100, p.play.boxesInTime, p.play.boxesEarned, p.play.interstitialsPer10, p.play.unitsSeen,
                            p.figures.mostAttempts, p.figures.mostAttemptsStage);
    more += "</table>\n<h2>Every profile and the probes</h2>\n" + Svg(profiles, probes);
    // Puts the further sections inside the page's body. If the tag were not found, `rfind` would
    // give the largest index and `min` would turn that into appending at the end.
    html.insert(std::min(html.size(), html.rfind("</body>")), more);
    // Replaces the empty `stages.csv` left by the check at the start. Writing stops at the first
    // file that fails.
    if (!WriteFile(dir / "stages.csv", Csv(profiles, probes)) || !WriteFile(dir / "balance.svg", Svg(profiles, probes)) || !WriteFile(dir / "index.html", html)) {
        std::cerr << fmt::format("balance report: cannot write the report into {}\n", dir.string());
        return 1;
    }
    for (const ProfileRun& p : profiles)
        std::cout << fmt::format("balance report: {}: worst enemy ratio {:.2f} (stage {}), most battles to win {} (stage {}), fighting time to stage 80 {}, "
                                 "{:.0f}-{:.0f} s per purchase; {}/{} seeds reached\n",
                                 p.profile, p.figures.worstRatio, p.figures.worstRatioStage, p.figures.mostAttempts, p.figures.mostAttemptsStage,
                                 Minutes(p.figures.timeTo80), p.figures.buyMin, p.figures.buyMax, p.figures.seedsReached, p.figures.seeds);
    int failedBands = 0;
    for (const BalanceBands::Result& r : results) {
        // A band that could not be measured is printed but does not count as failed.
        if (!r.measured) {
            std::cout << fmt::format("band {}: not measured ({})\n", r.id, r.figure);
            continue;
        }
        std::cout << fmt::format("band {}: {} ({})\n", r.id, r.held ? "holds" : "does not hold", r.figure);
        for (const std::string& f : r.failures) std::cout << fmt::format("band {}: {}\n", r.id, f);
        // A band left out by `checkOnly` is still printed with its failures; it just does not
        // reach the exit code.
        failedBands += !r.held && checked(r.id);
    }
    std::cout << fmt::format("balance report: written to {}\n", (dir / "index.html").string()) << std::flush;
    int failed = 0;
    // Only games with an error count here. A seed that got stuck was played properly and is a
    // finding of the report, not a failure of it.
    for (const SeedRun& run : runs) failed += !run.error.empty();
    if (failed) {
        std::cerr << fmt::format("balance report: {} of {} games could not be played to their end; the report holds the rest\n", failed, games);
        return 1;
    }
    if (!probeError.empty()) {
        std::cerr << fmt::format("balance report: a probe battle failed: {}\n", probeError);
        return 1;
    }
    // Without `checkBands` the bands are for information only, and a band that does not hold
    // leaves the exit code at 0.
    if (o.checkBands && failedBands) {
        std::cerr << fmt::format("balance report: {} of {} checked bands do not hold\n", failedBands, o.checkOnly.empty() ? results.size() : o.checkOnly.size());
        return 1;
    }
    return 0;
}

// The pointer refers into the report's own list and lives as long as that list does. Null means
// that the profile was not run, so callers have to check it.
const BalanceReport::ProfileRun* BalanceReport::Data::Profile(std::string_view name) const {
    if (profiles)
        for (const ProfileRun& p : *profiles)
            if (p.profile == name) return &p;
    return nullptr;
}

BalanceReport::ContentFacts BalanceReport::FactsOf(const TableData& tables) {
    ContentFacts f;
    // Storage divided by output is the time to fill the warehouse. A row with no output never
    // fills and gets no entry, which also keeps the divisor above zero.
    for (const auto& g : tables.GoldOutput)
        if (g->ProductionSpeed > 0) f.warehouseHours[static_cast<int>(g->ID)] = static_cast<double>(g->StorageLimits) / static_cast<double>(g->ProductionSpeed);
    f.unitLevels = static_cast<int>(tables.KnightArmy.size());
    std::set<std::string> scenes, enemies;
    const std::map<int, StageInfo> stages = StagesOf(tables);
    for (const auto& s : tables.BattleStage) {
        const int stage = static_cast<int>(s->ID);
        const auto info = stages.find(stage);
        const bool isBoss = info != stages.end() && info->second.boss;
        bool fresh = StageRewards::KindOf(*s) == StageRewardKind::Unit || isBoss;  // a unit unlocked, a boss
        // The name is inserted before the stage is looked at, and `|=` evaluates its right side
        // even when `fresh` is already true. Both matter: skipping the insert would let a later
        // stage count the same scene as new. Stage 1 fills the set but is no novelty itself, as
        // everything there is new.
        fresh |= scenes.insert(s->SceneName).second && stage > 1;
        EnemyFormation formation;
        double strongest = -1;
        std::string boss;
        if (formation.Load(s->FormationFileName))
            for (const auto& row : formation.grid())
                for (const std::int64_t id : row) {
                    // Numbers of 0 and below are taken as empty cells, and an ID the tables do not
                    // know is skipped too.
                    const EnemyArmyDefine* e = id > 0 ? tables.GetEnemyArmyByID(id) : nullptr;
                    if (!e) continue;
                    fresh |= enemies.insert(e->EnemyName).second && stage > 1;
                    // Starting at -1 lets an enemy worth 0 still give its name. On equal values
                    // the first in the grid stays, so the result follows the grid's order.
                    if (const double v = ArmyValue::Enemy(tables, id); v > strongest) strongest = v, boss = e->EnemyName;
                }
        // A boss stage is named after the strongest enemy in its formation; when the formation
        // does not load, the name is empty.
        if (isBoss) f.bossKinds[stage] = boss;
        if (fresh && stage > 1) f.noveltyStages.push_back(stage);
    }
    // The rows of the table need not be in stage order, while this list is handed on ascending.
    std::sort(f.noveltyStages.begin(), f.noveltyStages.end());
    return f;
}

// Gathers play figures over all the seeds of one profile: the stages reached are medians over the
// seeds, while the shares and rates come from totals, so longer runs weigh more in them.
BalanceReport::PlayFigures BalanceReport::Play(const std::vector<SeedRun>& runs, const std::map<int, StageInfo>& stages) {
    PlayFigures p;
    double mine = 0, earned = 0, clock = 0;
    int ads = 0;
    std::vector<double> reached[3];
    std::set<std::string> units;
    for (const SeedRun& run : runs) {
        int best[3] = {0, 0, 0};
        // Boxes: the n-th box won is in time when n boxes were opened by the time the next box stage was won.
        std::vector<int> earnedAt;  // line index at which each box was won
        std::vector<int> openedAt;  // line index of each opening
        double last = 0;
        for (size_t i = 0; i < run.battles.size(); ++i) {
            const Battle& b = run.battles[i];
            mine += static_cast<double>(b.mine);
            earned += static_cast<double>(b.earned);
            ads += b.ads;
            last = std::max(last, b.clock);
            for (int o = 0; o < b.boxes; ++o) openedAt.push_back(static_cast<int>(i));
            if (b.won) {
                for (int k = 0; k < 3; ++k)
                    if (b.clock <= kReachedAtMinutes[k] * 60) best[k] = std::max(best[k], b.stage);
                const auto info = stages.find(b.stage);
                if (info != stages.end() && info->second.box) earnedAt.push_back(static_cast<int>(i));
            }
            if (b.stage <= 80 && !b.formation.empty() && b.formation != "-") {
                // "41x3,9" lists unit IDs with counts
                size_t start = 0;
                while (start < b.formation.size()) {
                    const size_t comma = b.formation.find(',', start);
                    const std::string item = b.formation.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                    // Cuts off the count: "41x3" gives "41", and "9" has no `x` and stays whole.
                    // The set then counts each unit once over all seeds.
                    units.insert(item.substr(0, item.find('x')));
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
            }
        }
        clock += last;
        // A seed that had won nothing by a given minute adds a 0, so slow seeds pull the median
        // down instead of dropping out.
        for (int k = 0; k < 3; ++k) reached[k].push_back(best[k]);
        p.boxesEarned += static_cast<int>(earnedAt.size());
        for (size_t n = 0; n < earnedAt.size(); ++n) {
            // The next box's win, or the end of the run: by then this box should have been opened.
            const int deadline = n + 1 < earnedAt.size() ? earnedAt[n + 1] : static_cast<int>(run.battles.size()) - 1;
            p.boxesInTime += n < openedAt.size() && openedAt[n] <= deadline;
        }
    }
    for (int k = 0; k < 3; ++k) p.reachedAt[k] = Median(reached[k]);
    p.mineShare = earned > 0 ? mine / earned : 0;
    // The clock is in seconds and 600 of them are ten minutes: 6 ads in 1800 s give 2.
    p.interstitialsPer10 = clock > 0 ? ads / (clock / 600) : 0;
    p.unitsSeen = static_cast<int>(units.size());
    return p;
}

std::string BalanceReport::Csv(const std::vector<ProfileRun>& profiles, const Probes& probes) {
    // The union of the stages of all profiles, since one that got stuck has fewer rows than the
    // others. A stage that only the probes measured gets no line.
    std::set<int> stages;
    for (const ProfileRun& p : profiles)
        for (const StageRow& r : p.rows) stages.insert(r.stage);
    std::string out = "stage,boss,smallest_winning_army,slack";
    for (const ProfileRun& p : profiles)
        for (const char* c : {"seeds_won", "attempts_mean", "attempts_median", "attempts_max", "win_rate", "army_value", "enemy_value", "gold_earned",
                              "gold_spent", "mine_gold", "purchases", "game_time_s", "buy_seconds", "clock_won_s"})
            out += fmt::format(",{}_{}", p.profile, c);
    out += '\n';
    for (int stage : stages) {
        bool boss = false;
        // Taken from any profile that played the stage, as the first one may not have come that
        // far.
        for (const ProfileRun& p : profiles)
            for (const StageRow& r : p.rows) boss |= r.stage == stage && r.boss;
        const auto w = probes.smallestWin.find(stage);
        const auto k = probes.slack.find(stage);
        // An empty cell says that the stage was not measured. A 0 is a result: no army of the
        // ladder wins, or the winning army does not win the next stage.
        out += fmt::format("{},{},{},{}", stage, boss ? 1 : 0, w == probes.smallestWin.end() ? std::string() : fmt::format("{:.0f}", w->second),
                           k == probes.slack.end() ? std::string() : std::to_string(k->second));
        for (const ProfileRun& p : profiles) {
            const StageRow* row = nullptr;
            for (const StageRow& r : p.rows)
                if (r.stage == stage) row = &r;
            if (!row) {
                // One comma for each of the 14 columns of a profile, so that the next profile
                // stays under its own headings. The names above, this count and the format below
                // have to change together.
                out += std::string(14, ',');
                continue;
            }
            out += fmt::format(",{},{:.2f},{:.1f},{},{:.3f},{:.0f},{:.0f},{:.0f},{:.0f},{:.0f},{:.2f},{:.1f},{:.1f},{:.0f}", row->seedsWon, row->attemptsMean,
                               row->attemptsMedian, row->attemptsMax, row->winRate, row->army, row->enemy, row->earned, row->spent, row->mine, row->buys, row->time,
                               row->buySeconds, row->clockWon);
        }
        out += '\n';
    }
    return out;
}

std::string BalanceReport::Svg(const std::vector<ProfileRun>& profiles, const Probes& probes) {
    constexpr double kPanel = 240, kGap = 60, kTop = 40;
    // Sets the height of the picture, so it has to equal the number of panels drawn below; a panel
    // more would fall outside the view.
    constexpr int kPanels = 6;
    std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}" font-family="sans-serif" font-size="12">)"
                                  "\n",
                                  Panel::kWidth, kTop + kPanels * (kPanel + kGap));
    svg += R"(<style>
.frame{fill:#fbfaf6;stroke:#999}.grid{stroke:#e3e0d6}.axis{fill:#555;text-anchor:end}.xaxis{text-anchor:middle}
.title{font-size:14px;font-weight:bold;fill:#333}.legend{fill:#333}.note{fill:#777;text-anchor:end;font-size:11px}
.enemy{fill:none;stroke:#c0392b;stroke-width:2}.army{fill:none;stroke:#2e6fd1;stroke-width:2}.win{fill:none;stroke:#16a085;stroke-width:2}
.diligent{fill:none;stroke:#2e6fd1;stroke-width:2}.video{fill:none;stroke:#d4a017;stroke-width:2}.casual{fill:none;stroke:#8e44ad;stroke-width:2;stroke-dasharray:5 3}
.earned{fill:none;stroke:#d4a017;stroke-width:2}.spent{fill:none;stroke:#6b6b6b;stroke-width:2;stroke-dasharray:5 3}
.boss{fill:#7d3c98}.attempts{fill:#5d9b5d}.slack{fill:#e67e22}.limit{stroke:#c0392b;stroke-dasharray:4 3}
</style>
<rect width="100%" height="100%" fill="#ffffff"/>
)";
    // The first profile is the one whose difficulty and economy are drawn; the attempts and the
    // pacing compare all of them.
    const ProfileRun* main = profiles.empty() ? nullptr : &profiles.front();
    if (!main || main->rows.empty()) return svg + R"(<text x="20" y="40">no battles were played</text></svg>)" + "\n";
    // The widest range of all profiles is used in each panel, so a stage has the same x from top
    // to bottom.
    int stages = 0;
    for (const ProfileRun& p : profiles)
        if (!p.rows.empty()) stages = std::max(stages, p.rows.back().stage);
    double top = kTop;
    // 1: difficulty on a log scale.
    {
        double lo = 1e300, hi = 1;
        std::vector<std::pair<int, double>> enemy, army, win;
        for (const StageRow& r : main->rows) {
            if (r.enemy > 0) enemy.emplace_back(r.stage, r.enemy), lo = std::min(lo, r.enemy), hi = std::max(hi, r.enemy);
            if (r.army > 0) army.emplace_back(r.stage, r.army), lo = std::min(lo, r.army), hi = std::max(hi, r.army);
        }
        // A 0 means that no army of the ladder won and has no place on a log scale, so the line
        // passes over such a stage.
        for (const auto& [s, v] : probes.smallestWin)
            if (v > 0) win.emplace_back(s, v), lo = std::min(lo, v), hi = std::max(hi, v);
        Panel p(svg, top, kPanel, stages, lo, std::pow(10.0, std::ceil(std::log10(hi))), true,
                fmt::format("Difficulty: enemy value, the {} army and the smallest winning army (log scale)", main->profile));
        p.Line(enemy, "enemy");
        p.Line(army, "army");
        p.Line(win, "win");
        for (const StageRow& r : main->rows)
            if (r.boss) p.Mark(r.stage, r.enemy, "boss");
        p.Legend(0, "enemy", "enemy value");
        p.Legend(1, "army", "army value");
        p.Legend(2, "win", "smallest winning army");
    }
    top += kPanel + kGap;
    // 2: attempts per profile.
    {
        // Starts at the limit of 3 so that the limit line stays inside the panel when all stages
        // are easier.
        double most = 3;
        for (const ProfileRun& pr : profiles)
            for (const StageRow& r : pr.rows) most = std::max(most, static_cast<double>(r.attemptsMax));
        Panel p(svg, top, kPanel, stages, 0, std::ceil((most + 1) / 4) * 4, false, "Battles to win each stage (mean over the seeds) per profile");
        int slot = 0;
        for (const ProfileRun& pr : profiles) {
            std::vector<std::pair<int, double>> pts;
            for (const StageRow& r : pr.rows) pts.emplace_back(r.stage, r.attemptsMean);
            // The profile's name doubles as the class of its line. The style block above knows
            // diligent, video and casual, so a further profile needs a rule of its own there.
            p.Line(pts, pr.profile);
            p.Legend(slot++, pr.profile, pr.profile);
        }
        p.HLine(3, "limit", "3 attempts");
    }
    top += kPanel + kGap;
    // 3: slack.
    {
        // A start of 4 gives a top of ceil(5 / 4) * 4 = 8, so the limit at 3 stages stays well
        // inside the frame.
        double most = 4;
        for (const auto& [s, k] : probes.slack) most = std::max(most, static_cast<double>(k));
        Panel p(svg, top, kPanel, stages, 0, std::ceil((most + 1) / 4) * 4, false, "Slack: later stages the winning army wins without buying");
        for (const auto& [s, k] : probes.slack) p.Bar(s, k, "slack");
        p.HLine(3, "limit", "3 stages");
    }
    top += kPanel + kGap;
    // 4: pacing per profile, minutes of play at the first win.
    {
        // The axis covers at least an hour and is rounded up to full hours: 75 minutes gives a top
        // of 120 with a tick every 30.
        double most = 60;
        for (const ProfileRun& pr : profiles)
            for (const StageRow& r : pr.rows) most = std::max(most, r.clockWon / 60);
        Panel p(svg, top, kPanel, stages, 0, std::ceil(most / 60) * 60, false, "Pacing: minutes of play when each stage is first won, per profile");
        int slot = 0;
        for (const ProfileRun& pr : profiles) {
            std::vector<std::pair<int, double>> pts;
            for (const StageRow& r : pr.rows)
                if (r.clockWon > 0) pts.emplace_back(r.stage, r.clockWon / 60);
            p.Line(pts, pr.profile);
            p.Legend(slot++, pr.profile, pr.profile);
        }
    }
    top += kPanel + kGap;
    // 5: economy of the first profile.
    {
        double most = 1;
        std::vector<std::pair<int, double>> earned, spent;
        for (const StageRow& r : main->rows) {
            earned.emplace_back(r.stage, r.earned), spent.emplace_back(r.stage, r.spent);
            most = std::max({most, r.earned, r.spent});
        }
        // The same rounding as in the picture of one profile: 3400 gives a step of 1000 and a top
        // of 4000. `most` starts at 1, so the logarithm is defined even when no gold moved.
        const double step = std::pow(10.0, std::floor(std::log10(most)));
        Panel p(svg, top, kPanel, stages, 0, std::ceil(most / step) * step, false,
                fmt::format("Economy: gold earned and spent per stage ({}, mean over the seeds)", main->profile));
        p.Line(earned, "earned");
        p.Line(spent, "spent");
        p.Legend(0, "earned", "gold earned");
        p.Legend(1, "spent", "gold spent");
    }
    top += kPanel + kGap;
    // 6: seconds of fighting per purchase and purchases per win.
    {
        // Starts above the limit of 20 s so that its line is always in view.
        double most = 25;
        std::vector<std::pair<int, double>> secs, buys;
        for (const StageRow& r : main->rows) {
            if (r.buySeconds > 0) secs.emplace_back(r.stage, r.buySeconds), most = std::max(most, r.buySeconds);
            buys.emplace_back(r.stage, r.buys);
        }
        // The top is rounded up to tens, 43 giving 50, and stops at 120 so that one very slow
        // stage does not flatten the rest. Stages beyond it are drawn on the upper edge by the
        // clamp in `Y`, so a line running along the top means 120 s or more.
        Panel p(svg, top, kPanel, stages, 0, std::ceil(std::min(most, 120.0) / 10) * 10, false,
                fmt::format("Seconds of fighting per purchase, and purchases per stage ({})", main->profile));
        // The classes `army` and `earned` are borrowed for their colours only. Both lines share
        // one axis, so a height of 20 reads as 20 s on the first and 20 purchases on the second.
        p.Line(secs, "army");
        p.Line(buys, "earned");
        p.Legend(0, "army", "seconds per purchase");
        p.Legend(1, "earned", "purchases");
        p.HLine(20, "limit", "20 s");
    }
    return svg + "</svg>\n";
}

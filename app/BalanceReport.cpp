// The balance report.
#include "app/BalanceReport.h"

#include "app/ChildProcess.h"
#include "battle/ArmyValue.h"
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
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "autoplay: ";

/// The key=value fields after the prefix, or none when the line is not the autoplay's.
std::map<std::string_view, std::string_view> Fields(std::string_view line) {
    std::map<std::string_view, std::string_view> out;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.substr(0, kPrefix.size()) != kPrefix) return out;
    line.remove_prefix(kPrefix.size());
    while (!line.empty()) {
        const size_t space = line.find(' ');
        const std::string_view item = line.substr(0, space);
        if (const size_t eq = item.find('='); eq != std::string_view::npos) out[item.substr(0, eq)] = item.substr(eq + 1);
        else if (!item.empty()) out[item] = {};
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return out;
}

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
    f.flush();
    return static_cast<bool>(f);
}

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
        mMin = logScale ? std::pow(10.0, std::floor(std::log10(std::max(1.0, yMin)))) : 0;
        mMax = std::max(yMax, mMin * 10);
        mSvg += fmt::format(R"(<text x="{}" y="{}" class="title">{}</text>)"
                            "\n",
                            kLeft, mTop - 8, engine::HtmlEscape(title));
        mSvg += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" class="frame"/>)"
                            "\n",
                            kLeft, mTop, kWidth - kLeft - kRight, mHeight);
        Ticks();
    }
    double X(double stage) const { return kLeft + (stage - 1) / (mStages - 1) * (kWidth - kLeft - kRight); }
    double Y(double v) const {
        double t;
        if (mLog) t = (std::log10(std::max(v, mMin)) - std::log10(mMin)) / (std::log10(mMax) - std::log10(mMin));
        else t = v / mMax;
        return mTop + mHeight - std::clamp(t, 0.0, 1.0) * mHeight;
    }
    void Line(const std::vector<std::pair<int, double>>& points, std::string_view cls) {
        std::string d;
        for (const auto& [s, v] : points) d += fmt::format("{}{:.1f},{:.1f}", d.empty() ? "" : " ", X(s), Y(v));
        mSvg += fmt::format(R"(<polyline class="{}" points="{}"/>)"
                            "\n",
                            cls, d);
    }
    void Bar(int stage, double v, std::string_view cls) {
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
        mSvg += fmt::format(R"(<line class="{}" x1="{}" x2="{}" y1="{:.1f}" y2="{:.1f}"/><text class="note" x="{}" y="{:.1f}">{}</text>)"
                            "\n",
                            cls, kLeft, kWidth - kRight, Y(v), Y(v), kWidth - kRight - 4, Y(v) - 4, engine::HtmlEscape(label));
    }
    void Legend(int slot, std::string_view cls, std::string_view label) {
        const double x = kLeft + 10 + slot * 190, y = mTop + 16;
        mSvg += fmt::format(R"(<line class="{}" x1="{}" x2="{}" y1="{}" y2="{}"/><text x="{}" y="{}" class="legend">{}</text>)"
                            "\n",
                            cls, x, x + 24, y, y, x + 30, y + 4, engine::HtmlEscape(label));
    }

    static constexpr double kWidth = 960, kLeft = 70, kRight = 20;

private:
    void Ticks() {
        std::vector<double> ys;
        if (mLog)
            for (double v = mMin; v <= mMax * 1.0001; v *= 10) ys.push_back(v);
        else
            for (int i = 0; i <= 4; ++i) ys.push_back(mMax * i / 4);
        for (double v : ys)
            mSvg += fmt::format(R"(<line class="grid" x1="{}" x2="{}" y1="{:.1f}" y2="{:.1f}"/><text class="axis" x="{}" y="{:.1f}">{}</text>)"
                                "\n",
                                kLeft, kWidth - kRight, Y(v), Y(v), kLeft - 6, Y(v) + 4, FormatTick(v));
        const int step = mStages > 40 ? 10 : 5;
        for (int s = 1; s <= mStages; s += (s == 1 ? step - 1 : step))
            mSvg += fmt::format(R"(<text class="axis xaxis" x="{:.1f}" y="{:.1f}">{}</text>)"
                                "\n",
                                X(s), mTop + mHeight + 16, s);
    }
    static std::string FormatTick(double v) {
        if (v >= 10000) return fmt::format("{:.0f}k", v / 1000);
        if (v >= 10) return fmt::format("{:.0f}", v);
        return fmt::format("{:.1f}", v);
    }

    std::string& mSvg;
    double mTop, mHeight;
    int mStages;
    bool mLog;
    double mMin = 0, mMax = 1;
};

}  // namespace

bool BalanceReport::ParseBattle(std::string_view line, Battle& out) {
    const auto f = Fields(line);
    if (f.empty() || f.count("summary") || !f.count("result")) return false;
    Battle b;
    const std::string_view result = f.at("result");
    if (result != "won" && result != "lost") return false;
    b.won = result == "won";
    if (!Number(f, "stage", b.stage) || !Number(f, "attempt", b.attempt) || !Number(f, "army", b.army) || !Number(f, "enemy", b.enemy) ||
        !Number(f, "gold_before", b.goldBefore) || !Number(f, "gold_after", b.goldAfter) || !Number(f, "spent", b.spent) ||
        !Number(f, "earned", b.earned) || !Number(f, "time", b.time))
        return false;
    if (b.stage <= 0) return false;
    out = b;
    return true;
}

bool BalanceReport::ParseSummary(std::string_view line, SeedRun& run) {
    const auto f = Fields(line);
    if (!f.count("summary")) return false;
    int last = 0;
    double time = 0;
    const auto result = f.find("result");
    if (result == f.end() || !Number(f, "last_stage", last) || !Number(f, "game_time", time)) return false;
    run.summarySeen = true;
    run.reached = result->second == "reached";
    run.lastStage = last;
    run.gameTime = time;
    return true;
}

void BalanceReport::ReadLine(std::string_view line, SeedRun& run) {
    Battle b;
    if (ParseBattle(line, b)) run.battles.push_back(b);
    else ParseSummary(line, run);
}

std::map<int, BalanceReport::StageInfo> BalanceReport::StagesOf(const TableData& tables) {
    std::map<int, StageInfo> out;
    int last = 0;
    for (const auto& s : tables.BattleStage) {
        out[static_cast<int>(s->ID)] = {ArmyValue::BossStage(tables, s->ID), s->TakeOutCardCost};
        last = std::max(last, static_cast<int>(s->ID));
    }
    if (!tables.RandomStage.empty())
        for (int stage = last + 1; stage <= last + 20; ++stage) out[stage] = {false, tables.RandomStage.front()->TakeOutCardCost};
    return out;
}

std::vector<BalanceReport::StageRow> BalanceReport::Aggregate(const std::vector<SeedRun>& runs, const std::map<int, StageInfo>& stages) {
    struct Sum {
        int seedsPlayed = 0, seedsWon = 0, attemptsToWin = 0, attemptsMax = 0, battles = 0, wins = 0;
        double army = 0, enemy = 0, earned = 0, spent = 0, time = 0;
    };
    std::map<int, Sum> sums;
    for (const SeedRun& run : runs) {
        std::map<int, std::vector<const Battle*>> byStage;
        for (const Battle& b : run.battles) byStage[b.stage].push_back(&b);
        for (const auto& [stage, battles] : byStage) {
            Sum& s = sums[stage];
            ++s.seedsPlayed;
            int attempts = 0;
            bool won = false;
            for (const Battle* b : battles) {
                if (!won) ++attempts;
                won |= b->won;
                ++s.battles;
                s.wins += b->won;
                s.army += static_cast<double>(b->army);
                s.enemy += static_cast<double>(b->enemy);
                s.earned += static_cast<double>(b->earned);
                s.spent += static_cast<double>(b->spent);
                s.time += b->time;
            }
            if (won) {
                ++s.seedsWon;
                s.attemptsToWin += attempts;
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
        r.attemptsMean = s.seedsWon ? static_cast<double>(s.attemptsToWin) / s.seedsWon : 0;
        r.attemptsMax = s.attemptsMax;
        r.winRate = s.battles ? static_cast<double>(s.wins) / s.battles : 0;
        r.army = s.battles ? s.army / s.battles : 0;
        r.enemy = s.battles ? s.enemy / s.battles : 0;
        r.earned = s.earned / s.seedsPlayed;
        r.spent = s.spent / s.seedsPlayed;
        r.time = s.time / s.seedsPlayed;
        // Fighting seconds that pay for one purchase at the pace the stage earns.
        if (info != stages.end() && s.earned > 0) r.buySeconds = static_cast<double>(info->second.buyCost) * s.time / s.earned;
        rows.push_back(r);
    }
    return rows;
}

BalanceReport::Figures BalanceReport::Summarise(const std::vector<StageRow>& rows, const std::vector<SeedRun>& runs) {
    Figures f;
    for (size_t i = 0; i < rows.size(); ++i) {
        const StageRow& r = rows[i];
        if (i > 0 && rows[i - 1].stage == r.stage - 1 && rows[i - 1].enemy > 0 && !r.boss) {
            const double ratio = r.enemy / rows[i - 1].enemy;
            if (ratio > f.worstRatio) {
                f.worstRatio = ratio;
                f.worstRatioStage = r.stage;
            }
        }
        if (r.attemptsMax > f.mostAttempts) {
            f.mostAttempts = r.attemptsMax;
            f.mostAttemptsStage = r.stage;
        }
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
    f.timeTo80 = counted ? total / counted : 0;
    return f;
}

std::string BalanceReport::Csv(const std::vector<StageRow>& rows) {
    std::string out =
        "stage,boss,seeds_played,seeds_won,attempts_mean,attempts_max,win_rate,army_value,enemy_value,gold_earned,gold_spent,game_time_s,"
        "buy_seconds\n";
    for (const StageRow& r : rows)
        out += fmt::format("{},{},{},{},{:.2f},{},{:.3f},{:.0f},{:.0f},{:.0f},{:.0f},{:.1f},{:.1f}\n", r.stage, r.boss ? 1 : 0, r.seedsPlayed, r.seedsWon,
                           r.attemptsMean, r.attemptsMax, r.winRate, r.army, r.enemy, r.earned, r.spent, r.time, r.buySeconds);
    return out;
}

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
    if (rows.empty()) return svg + R"(<text x="20" y="40">no battles were played</text></svg>)" + "\n";
    const int stages = rows.back().stage;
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
    const double goldStep = std::pow(10.0, std::floor(std::log10(goldMax)));
    goldMax = std::ceil(goldMax / goldStep) * goldStep;
    std::vector<std::pair<int, double>> enemy, army, earned, spent;
    for (const StageRow& r : rows) {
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
        Panel p(svg, top, kPanel, stages, 0, std::ceil((attemptsMax + 1) / 4) * 4, false,  // whole-number ticks
                "Battles to win each stage (most on any seed)");
        for (const StageRow& r : rows) p.Bar(r.stage, r.attemptsMax, "attempts");
        p.HLine(3, "limit", "3 attempts");
    }
    return svg + "</svg>\n";
}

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
    h += fmt::format("<dt>Worst stage-to-stage enemy ratio</dt><dd{}>{:.2f} (stage {}; boss stages left out)</dd>\n", bad(f.worstRatio > 1.35),
                     f.worstRatio, f.worstRatioStage);
    h += fmt::format("<dt>Most battles to win a stage</dt><dd{}>{} (stage {})</dd>\n", bad(f.mostAttempts > 3), f.mostAttempts, f.mostAttemptsStage);
    h += fmt::format("<dt>Fighting time to stage 80</dt><dd>{} of game time (mean over the seeds that won it)</dd>\n", Minutes(f.timeTo80));
    h += fmt::format("<dt>Time to earn a purchase</dt><dd>{:.0f} s to {:.0f} s of fighting at each stage's pace</dd>\n", f.buyMin, f.buyMax);
    h += "</dl>\n";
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
    const ChildExit exit = RunChildProcess(argv, [&run](std::string_view line) { ReadLine(line, run); }, logPath);
    run.exitCode = exit.exitCode;
    run.error = exit.error;
    if (!run.error.empty()) return run;
    if (!run.summarySeen) run.error = fmt::format("the child ended (exit code {}) without its summary line", run.exitCode);
    else if (run.exitCode != 0 && run.exitCode != 1) run.error = fmt::format("the child ended with exit code {}", run.exitCode);
    return run;
}

int BalanceReport::Run(const Options& o, const std::map<int, StageInfo>& stages) {
    const fs::path dir = o.dir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Find out now, not after minutes of play, that the folder takes files.
    if (ec || !WriteFile(dir / "stages.csv", "")) {
        std::cerr << fmt::format("balance report: cannot write into {}: {}\n", dir.string(), ec ? ec.message() : "the file cannot be written");
        return 1;
    }
    if (o.child.empty() || o.seeds <= 0) {
        std::cerr << "balance report: no child program or no seed\n";
        return 1;
    }
    const fs::path work = fs::temp_directory_path(ec) / fmt::format("fm-balance-{}", getpid());
    fs::create_directories(work, ec);
    if (ec) {
        std::cerr << fmt::format("balance report: cannot make a work folder {}: {}\n", work.string(), ec.message());
        return 1;
    }
    const unsigned jobs = std::max(1u, o.jobs ? o.jobs : std::thread::hardware_concurrency());
    std::vector<SeedRun> runs(static_cast<size_t>(o.seeds));
    std::atomic<int> next{0};
    std::mutex printing;
    int done = 0;
    std::cout << fmt::format("balance report: {} seeds, {} stages each, {} at once\n", o.seeds, o.stages, std::min<unsigned>(jobs, o.seeds)) << std::flush;
    const auto worker = [&] {
        std::error_code wec;  // each thread its own
        for (int i = next++; i < o.seeds; i = next++) {
            const std::uint64_t seed = static_cast<std::uint64_t>(i) + 1;
            const fs::path data = work / fmt::format("seed_{}", seed);
            fs::create_directories(data, wec);
            std::vector<std::string> argv = o.child;
            for (std::string a : {std::string("--headless"), std::string("--autoplay"), std::to_string(o.stages), std::string("--seed"), std::to_string(seed),
                                  std::string("--data-dir"), data.string()})
                argv.push_back(std::move(a));
            const std::string log = (work / fmt::format("seed_{}.log", seed)).string();
            runs[static_cast<size_t>(i)] = RunChild(argv, seed, log);
            const SeedRun& run = runs[static_cast<size_t>(i)];
            // The log of a seed that failed or got stuck stays with the report.
            if (!run.error.empty() || !run.reached) fs::copy_file(log, dir / fmt::format("seed_{}.log", seed), fs::copy_options::overwrite_existing, wec);
            std::lock_guard lock(printing);
            ++done;
            if (!run.error.empty()) {
                std::cerr << fmt::format("balance report: seed {}: {}; the end of its log:\n", seed, run.error);
                std::ifstream f(log);
                std::deque<std::string> tail;
                for (std::string l; std::getline(f, l);) {
                    tail.push_back(l);
                    if (tail.size() > 10) tail.pop_front();
                }
                for (const auto& l : tail) std::cerr << "  " << l << "\n";
            } else {
                std::cout << fmt::format("balance report: seed {} {} stage {} after {} battles, {} of game time ({}/{})\n", seed,
                                         run.reached ? "reached" : "stuck at", run.reached ? run.lastStage : run.lastStage + 1, run.battles.size(),
                                         Minutes(run.gameTime), done, o.seeds)
                          << std::flush;
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::min<unsigned>(jobs, o.seeds); ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    fs::remove_all(work, ec);

    const std::vector<StageRow> rows = Aggregate(runs, stages);
    const Figures f = Summarise(rows, runs);
    if (!WriteFile(dir / "stages.csv", Csv(rows)) || !WriteFile(dir / "balance.svg", Svg(rows)) || !WriteFile(dir / "index.html", Html(rows, f, runs))) {
        std::cerr << fmt::format("balance report: cannot write the report into {}\n", dir.string());
        return 1;
    }
    std::cout << fmt::format("balance report: worst enemy ratio {:.2f} (stage {}), most battles to win {} (stage {}), fighting time to stage 80 {}, "
                             "{:.0f}-{:.0f} s per purchase; {}/{} seeds reached; written to {}\n",
                             f.worstRatio, f.worstRatioStage, f.mostAttempts, f.mostAttemptsStage, Minutes(f.timeTo80), f.buyMin, f.buyMax,
                             f.seedsReached, f.seeds, (dir / "index.html").string());
    int failed = 0;
    for (const SeedRun& run : runs) failed += !run.error.empty();
    if (failed) {
        std::cerr << fmt::format("balance report: {} of {} seeds could not be played to their end; the report holds the rest\n", failed, o.seeds);
        return 1;
    }
    return 0;
}

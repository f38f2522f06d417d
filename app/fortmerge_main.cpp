// fortmerge: the game's executable. Parses the command line, sets up the engine and runs the loop.
#include "app/AutoPlayer.h"
#include "app/BalanceProbe.h"
#include "app/BalanceReport.h"
#include "app/GameComponents.h"
#include "app/PracticeBattle.h"
#include "app/StageFlow.h"
#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "foundation/RunOptions.h"
#include "platform/DataDirLock.h"
#include "platform/Engine.h"
#include "platform/anim/AnimationPlayback.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/RunStatus.h"
#include "platform/audio/Audio.h"
#include "platform/render/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/ui/LayoutWatcher.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/Translation.h"
#include "platform/World.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <malloc.h>
#include <vector>

namespace {

struct Options {
    bool headless = false;
    bool watch = false;
    int speed = 1;
    int64_t frames = -1;
    std::string framesText;
    uint64_t seed = 0;
    std::string seedText;
    bool seedGiven = false;
    std::string dataDir;
    std::string logLevel = "info";
    std::string screenshot;
    std::string windowSize;
    std::string scene = "Splash";
    bool autoBattle = false;
    std::string server;
    std::vector<std::string> sets;
    int32_t stage = 0;
    std::string army;
    int autoplay = 0;
    int giveUp = 5;
    std::string profile = "diligent";
    int64_t battles = 0;
    std::string balanceDir;
    int balanceSeeds = 8;
    std::vector<std::string> balanceProfiles{"diligent", "video", "casual"};
    int balanceStages = 84;
    bool balanceProbes = true;
    bool probeHalving = false;
    bool checkBands = false;
    std::vector<std::string> checkOnly;
};

// --balance-report DIR: this program, run once per seed as autoplay children.
int RunBalanceReport(const Options& o) {
    DataManager::Instance().InitData();
    if (!DataManager::Instance().IsLoaded()) {
        engine::Log::Error("balance report: the table file could not be read");
        return 1;
    }
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    const TableData& tables = DataManager::Instance().csvData;
    BalanceReport::Options b;
    b.dir = o.balanceDir;
    b.seeds = o.balanceSeeds;
    b.stages = o.balanceStages;
    b.profiles = o.balanceProfiles;
    b.child = {ec ? std::string("fortmerge") : self};
    if (o.balanceProbes)
        for (const BalanceProbe::Army& a : BalanceProbe::Ladder(tables)) b.ladder.emplace_back(a.text, a.value);
    b.bandsPath = engine::Paths::ContentDir() + "/balance/bands.json";
    b.probeHalving = o.probeHalving;
    b.checkBands = o.checkBands;
    b.checkOnly = o.checkOnly;
    b.facts = BalanceReport::FactsOf(tables);
    return BalanceReport::Run(b, BalanceReport::StagesOf(tables));
}

// --stage N [--army ...]: a practice battle. False (logged) when the army text is malformed.
bool SetUpPractice(const Options& o) {
    // Without a stage there is nothing to set up, and true lets main go on.
    if (o.stage <= 0) return true;
    std::vector<PracticeBattle::Cells> army;
    std::string error;
    // An empty army text skips the parser and leaves the list empty, which Enable receives as it
    // is.
    if (!o.army.empty() && !PracticeBattle::ParseArmy(o.army, army, error)) {
        engine::Log::Error("--army {}: {}", o.army, error);
        return false;
    }
    PracticeBattle::Enable(o.stage, std::move(army));
    return true;
}

// A whole decimal number that fits the type, nothing before or after it.
template <class Int>
bool ParseWhole(const std::string& text, Int& out) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character it cannot use, so "12x" leaves p short of the end
    // and is refused. A number too large for the type sets ec, and an empty text is refused as
    // well.
    return !text.empty() && ec == std::errc() && p == end;
}

// --frames and --seed: a number out of range is refused, never wrapped or taken for "no limit".
bool ReadNumbers(Options& o, bool framesGiven) {
    // ParseWhole accepts "-5" for a signed type, so the sign needs a test of its own; a negative
    // count would otherwise read as no limit.
    if (framesGiven && (!ParseWhole(o.framesText, o.frames) || o.frames < 0)) {
        // Goes to cerr because the log is set up only after the numbers have been read.
        std::cerr << "--frames: \"" << o.framesText << "\" is not a frame count from 0 to " << std::numeric_limits<int64_t>::max() << "\n";
        return false;
    }
    if (o.seedGiven && (o.seedText.empty() || o.seedText[0] == '-' || !ParseWhole(o.seedText, o.seed))) {
        std::cerr << "--seed: \"" << o.seedText << "\" is not a seed from 0 to " << std::numeric_limits<uint64_t>::max() << "\n";
        return false;
    }
    return true;
}

// --window-size WxH: whole numbers from 64 to 16384 each, an "x" between them.
bool ParseWindowSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || !ParseWhole(text.substr(0, x), w) || !ParseWhole(text.substr(x + 1), h)) return false;
    return w >= 64 && w <= 16384 && h >= 64 && h <= 16384;
}

// One copy of the game per data folder. False when another copy holds it.
bool LockDataDir() {
    std::string error;
    // Only a lock held by another copy stops the start. When no lock can be had at all, the game
    // runs without one and warns.
    switch (engine::DataDirLock::Acquire(engine::Paths::DataDir(), error)) {
        case engine::DataDirLock::Result::Held: return true;
        case engine::DataDirLock::Result::HeldByAnother:
            engine::Log::Error("{}; this copy stops", error);
            return false;
        case engine::DataDirLock::Result::Unavailable:
            engine::Log::Warning("{}; running without the lock", error);
            return true;
    }
    return true;
}

// The exit code once the loop has ended: a run that could not do what it was asked is not a success,
// and progress that could not be saved (even by a last try) is reported with its own code.
int FinalExitCode(int rc) {
    // Only a code of 0 is replaced, so a more specific code from main survives. A failed practice
    // run gives 3, other failed runs give 1.
    if (rc == 0 && engine::RunStatus::Failed()) rc = PracticeBattle::IsEnabled() ? 3 : 1;
    SaveManager& save = SaveManager::Instance();
    // FileSync is the last try and runs only while something is unsaved. If it fails, 4 replaces
    // whatever code was there, since lost progress outranks the other results.
    if (save.HasUnsavedProgress() && !save.FileSync()) {
        engine::Log::Error("{}: the progress of this run is lost (exit code 4)", save.UnsavedText());
        rc = 4;
    }
    return rc;
}

// Anything unlisted becomes Info; main's option check already limits the text to the four names.
engine::LogLevel ParseLevel(const std::string& s) {
    if (s == "debug") return engine::LogLevel::Debug;
    if (s == "warning") return engine::LogLevel::Warning;
    if (s == "error") return engine::LogLevel::Error;
    return engine::LogLevel::Info;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Blocks of a megabyte and more (decoded images, converted sounds, the table file) get pages of
    // their own, handed back when freed. Left to itself the allocator raises this bound after the first
    // large free, and the interface atlas and the music then stay in the heap after they are let go.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    CLI::App app{"Fort Merge: buy soldiers, merge them, and storm the castle."};
    app.set_version_flag("--version", std::string("fortmerge ") + FM_VERSION);
    Options o;
    app.add_flag("--headless", o.headless, "Run without a window: null renderer, silent audio, fixed 1/60 s steps");
    auto* framesOpt = app.add_option("--frames", o.framesText, "Stop after this many frames (headless default: 3600, or the end of the autoplay)");
    auto* seedOpt = app.add_option("--seed", o.seedText, "Seed of the game's random source (0 to 2^64-1), to replay a game");
    app.add_option("--data-dir", o.dataDir, "Keep the save, preferences, settings and logs under this folder");
    app.add_option("--screenshot", o.screenshot, "Render offscreen and write the last frame (see --frames) to this PNG file");
    auto* windowSizeOpt = app.add_option("--window-size", o.windowSize, "Open the window (and draw --screenshot) at this size, WxH in pixels (e.g. 1280x720)");
    auto* sceneOpt = app.add_option("--scene", o.scene, "Start in this scene instead of \"Splash\" (demo and debug scenes)");
    app.add_flag("--watch", o.watch, "Load the scene again when its file or a screen layout under content/ changes (and on F5)");
    auto* stageOpt = app.add_option("--stage", o.stage, "Practice: play the battle of this stage (1-80; above 80 a random stage) and save nothing; "
                                                        "headless it autoplays and exits 0 on a win, 1 on a loss, 3 when the battle could not be set up")
                         ->check(CLI::Range(1, std::numeric_limits<int32_t>::max()))
                         ->excludes(sceneOpt);
    app.add_option("--army", o.army, "With --stage: the army instead of the saved one, cells as UNIT[xCOUNT],... filling the grid from the front (e.g. 48x25)")
        ->needs(stageOpt);
    auto* balanceOpt = app.add_option("--balance-report", o.balanceDir, "Autoplay the whole game once per seed, as many at once as there are cores, "
                                                                        "and write stages.csv, balance.svg and index.html into this folder");
    app.add_option("--seeds", o.balanceSeeds, "With --balance-report: the number of seeds (default 8)")->check(CLI::Range(1, 1000))->needs(balanceOpt);
    app.add_option("--profiles", o.balanceProfiles, "With --balance-report: the auto player profiles to run (default diligent video casual)")
        ->check(CLI::IsMember({"diligent", "video", "casual"}))
        ->needs(balanceOpt);
    app.add_option("--balance-stages", o.balanceStages, "With --balance-report: stages each game is to win (default 84)")
        ->check(CLI::Range(1, 200))
        ->needs(balanceOpt);
    app.add_flag("!--no-probes", o.balanceProbes, "With --balance-report: no practice battles for the smallest winning army and the slack")->needs(balanceOpt);
    app.add_flag("--probe-halving", o.probeHalving, "With --balance-report: find each stage's smallest winning army by halving the whole ladder "
                                                    "afresh, not from the stage before's answer (more battles; the figures as earlier reports made them)")
        ->needs(balanceOpt);
    auto* checkOpt = app.add_flag("--check-bands", o.checkBands, "With --balance-report: exit 1 when a band of content/balance/bands.json does not hold")->needs(balanceOpt);
    app.add_option("--bands", o.checkOnly, "With --check-bands: only these bands (their ids) decide the exit code; every band is still measured and listed")
        ->needs(checkOpt);
    app.add_option("--speed", o.speed, "In the window: run the game this many times faster (1-4), to watch the autoplay")->check(CLI::Range(1, 4));
    auto* battlesOpt = app.add_option("--battles", o.battles, "Headless: play this many battles in a row from the save, each paid out with the end panel's Next "
                                           "and followed by the town's fight button, then stop (no frame limit unless --frames)")
        ->check(CLI::Range(int64_t{1}, std::numeric_limits<int64_t>::max()))
        ->excludes(stageOpt);
    app.add_flag("--auto-battle", o.autoBattle, "Press the battle button once a battle scene is ready and quit headless after the result");
    auto* autoplayOpt = app.add_option("--autoplay", o.autoplay, "Play through the screens as a player would until this many more stages are won "
                                                                 "(exit 0) or the same stage is lost --autoplay-give-up times in a row (exit 1); "
                                                                 "one line per battle on stdout")
                            ->check(CLI::Range(1, 100000))
                            ->excludes(stageOpt)
                            ->excludes(sceneOpt)
                            ->excludes(battlesOpt);
    app.add_option("--autoplay-give-up", o.giveUp, "With --autoplay: losses of one stage in a row after which it stops (default 5)")
        ->check(CLI::Range(1, 1000))
        ->needs(autoplayOpt);
    app.add_option("--autoplay-profile", o.profile, "With --autoplay: how it plays: diligent (never misses a buy or merge), video (also doubles "
                                                    "every battle's gold and shortens every box by video) or casual (buys half as often, "
                                                    "merges late, places squads anywhere, skips the camp)")
        ->check(CLI::IsMember({"diligent", "video", "casual"}))
        ->needs(autoplayOpt);
    app.add_option("--server", o.server, "Base URL of the reporting server (setting server_url)");
    app.add_option("--set", o.sets, "Override a setting for this run: --set key=value (see the settings file)");
    app.add_option("--log-level", o.logLevel, "Lowest log level shown")->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;  // usage error
    }
    o.seedGiven = seedOpt->count() > 0;
    if (!ReadNumbers(o, framesOpt->count() > 0)) return 2;
    int windowW = 0, windowH = 0;
    if (windowSizeOpt->count() > 0 && !ParseWindowSize(o.windowSize, windowW, windowH)) {
        std::cerr << "--window-size: \"" << o.windowSize << "\" is not a size WxH with each side from 64 to 16384 pixels\n";
        return 2;
    }

    engine::Paths::SetApp("fortmerge", "Fort Merge");
    engine::Paths::Init(o.dataDir);
    engine::Log::Init(engine::Paths::StateDir(), ParseLevel(o.logLevel));
    if (std::string missing; !engine::Paths::LocateGameFiles(missing)) {
        engine::Log::Error("{}", missing);
        return 1;
    }
    if (!o.balanceDir.empty()) return RunBalanceReport(o);  // the children keep data folders of their own
    if (!LockDataDir()) return 1;
    engine::Log::Debug("game files: {} and {}", engine::Paths::ContentDir(), engine::Paths::GeneratedDir());
    {
        // The catalogs: made by the build beside the generated assets, installed under share/locale.
        std::vector<std::string> localeDirs{engine::Paths::GeneratedDir() + "/locale"};
        std::error_code ec;
        if (const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec && exe.has_parent_path())
            localeDirs.push_back((exe.parent_path().parent_path() / "share" / "locale").string());
        engine::Translation::Init(engine::Paths::AppId(), localeDirs);
    }
    // Settings: documented defaults, then the settings file, then the command line.
    engine::Settings::Reload();
    if (!o.server.empty() && !engine::Settings::Set("server_url", o.server)) return 2;
    for (const auto& kv : o.sets)
        if (!engine::Settings::ApplyOverride(kv)) {
            engine::Log::Error("--set {} refused; known settings:\n{}", kv.substr(0, 100), engine::Settings::Describe());
            return 2;
        }
    if (!SetUpPractice(o)) return 2;
    const bool framesGiven = o.frames >= 0;
    const bool screenshot = !o.screenshot.empty();
    if (screenshot) {
        o.headless = false;  // a real GL context, drawn offscreen
        if (o.frames < 0) o.frames = 60;
    } else if (!o.headless && !engine::Renderer::HasDisplay()) {
        engine::Log::Info("no display found: running headless");
        o.headless = true;
    }
    engine::Engine::SetHeadless(o.headless);
    if (!o.seedGiven) o.seed = static_cast<uint64_t>(std::random_device{}());
    engine::Random::Seed(o.seed);
    engine::Log::Info("Fort Merge {} starting ({}; seed {}; data in {})", FM_VERSION, o.headless ? "headless" : "window", o.seed,
                      engine::Paths::DataDir());

    RegisterGameComponents();
    // The interface atlas holds the splash's title, the first frame's picture: it decodes while the
    // window opens instead of after it.
    if (!o.headless) engine::SpriteAtlas::Prefetch("UI/UiAtlas");
    engine::WindowConfig window = engine::WindowConfig::Defaults();
    window.headless = o.headless;
    window.offscreen = screenshot;
    if (windowW > 0) {
        // The size asked for wins over the one remembered from the last run, which is left as it was.
        window.width = windowW;
        window.height = windowH;
        window.rememberPlacement = false;
    }
    if (!engine::Renderer::Init(window)) {
        if (screenshot) {
            engine::Log::Error("no GL context for the screenshot");
            return 1;
        }
        engine::Log::Warning("no window could be opened: running headless");
        o.headless = true;
        engine::Engine::SetHeadless(true);
    }
    // Headless play with no frame limit is the auto player winning the next stage; practice battles,
    // --auto-battle and --battles keep the plain battle-button driver.
    if (o.headless && !screenshot && !o.autoBattle && o.autoplay == 0 && o.battles == 0 && !framesGiven && !PracticeBattle::IsEnabled() &&
        o.scene == "Splash")
        o.autoplay = 1;
    // (Decided before the frame limit's default: the auto player's run ends when its stage is won,
    // however many tries that takes, not after a minute of game time.)
    // Nothing is drawn headless: clips keep their time and fire their events without posing figures.
    engine::AnimationPlayback::SetPosing(!o.headless);
    // Silent timing backend headless and for screenshots; the real mixer with a window.
    engine::Audio::Init(o.headless || screenshot);
    if (o.headless || screenshot) {
        engine::Engine::SetClock(std::make_unique<engine::FixedClock>());
        if (o.frames < 0 && o.autoplay == 0 && o.battles == 0) o.frames = PracticeBattle::IsEnabled() ? 60 * 60 * 10 : 3600;
    } else {
        engine::Engine::SetClock(std::make_unique<engine::SteadyClock>());
        engine::Engine::SetSpeed(o.speed);
    }

    // Set after the window and the mixer (SDL puts its own handlers in): a stop signal ends the loop
    // as the window's close does, in every mode, and the progress is saved on the way out.
    engine::Engine::QuitOnStopSignals();

    if (o.headless && !screenshot && o.autoplay == 0 && (!framesGiven || PracticeBattle::IsEnabled())) o.autoBattle = true;
    // What the battle's auto driver and the town read for this run. Static: in the browser the loop
    // goes on after main has returned, so nothing the loop reads may live on main's stack.
    static RunOptions run;
    engine::Ref<AutoPlayer> player;
    if (o.autoplay > 0) {
        o.autoBattle = false;
        run.playerInCharge = true;
        AutoPlayer::Options play = AutoPlayer::Options::Defaults();
        play.target = o.autoplay;
        play.giveUp = o.giveUp;
        play.profile = ParseAutoPlayerProfile(o.profile).value_or(AutoPlayerProfile::Diligent);
        player = AutoPlayer::Begin(play);
    }
    if (o.headless && o.battles > 0) o.autoBattle = true;
    run.autoBattle = o.autoBattle;
    run.battles = o.autoBattle ? o.battles : 0;
    RunOptions::Use(&run);
    if (o.autoBattle && o.scene != "Splash") StageFlow::PrepareDirectStart();
    if (o.watch) engine::LayoutWatcher::Enable(true);
    if (!engine::SceneManager::LoadScene(o.scene)) {
        engine::Log::Error("the start scene '{}' is missing from {}/Scenes", o.scene, engine::Paths::ContentDir());
        return 1;
    }
    // The loop: fixed 1/60 s steps, drawn once per pass; --frames counts steps.
    return engine::Engine::Run(o.frames, [o, screenshot, player] {
        if (const int signal = engine::Engine::stopSignal())
            engine::Log::Info("{}: the game stops", signal == SIGINT ? "SIGINT" : "SIGTERM");
        int rc = 0;
        if (screenshot) {
            if (engine::Renderer::Screenshot(o.screenshot))
                engine::Log::Info("screenshot written to {}", o.screenshot);
            else
                rc = 1;
        }
        if (rc == 0 && PracticeBattle::IsEnabled()) rc = PracticeBattle::ExitCode(o.headless);
        if (rc == 0 && o.autoplay > 0) {
            rc = player ? player->exitCode() : -1;
            if (rc < 0) {  // the loop ended before the player did (--frames, the window closed)
                engine::Log::Error("autoplay: the run ended before the target was reached");
                rc = 1;
            }
        }
        engine::Log::Info("stopped after {} frames ({} drawn)", engine::Time::frameCount(), engine::Engine::drawnFrames());
        engine::World::Clear();  // every object gets its OnDisable/OnDestroy (the session end is recorded there)
        engine::Audio::EndOfProcess();
        engine::Renderer::Shutdown();
        return FinalExitCode(rc);
    });
}

// The splash sequence: tables, starting army, first scene.
#include "app/SplashController.h"

#include "app/MapLoadJob.h"
#include "app/PracticeBattle.h"
#include "app/TableLoadJob.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "data/TableReader.h"
#include "foundation/SoundManager.h"
#include "platform/Engine.h"
#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/RunStatus.h"
#include "platform/SceneManager.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// Runs the start-up sequence as a queue of two jobs worth 50 points of the bar each. Start queues
// the table job before the map job, because LoadSceneRoutine reads the stage table, and starts the
// first. Update then draws the progress, looks for failures, lets the queue advance and starts the
// next head once one was removed. mFailure is the stop flag: once it holds text, Update does
// nothing more.
constexpr const char* kTableFile = "TableData.bin";

// A function-local static is built on first use, so a loader can be set at any time before Start.
// It is shared by all controllers, and an empty function selects DataManager's own routine.
std::function<engine::Routine()>& TableLoader() {
    static std::function<engine::Routine()> loader;
    return loader;
}

const char* HeaderResultText(TableHeaderResult r) {
    switch (r) {
        case TableHeaderResult::Ok: return "header valid";
        case TableHeaderResult::BadMagic: return "not a table file";
        case TableHeaderResult::BadVersion: return "wrong format version";
        case TableHeaderResult::BadBuildId: return "made for another build of the game";
        case TableHeaderResult::BadChecksum: return "checksum differs";
    }
    // Reached only by a value outside the enumerators; the numeric result is printed beside this
    // text.
    return "unknown";
}

// Why the table file gave no tables: its header check result, read again from the file.
std::string DescribeTableFailure() {
    const std::string path = engine::Paths::GeneratedDir() + "/" + kTableFile;
    std::string why;
    const auto bytes = engine::FileBytes::Read(path, engine::FileBytes::kContentLimit, &why);
    if (!bytes) return fmt::format("The table file {} could not be read ({}: {}).", kTableFile, path, why);
    TableByteReader byteReader(*bytes);
    TableReader reader(byteReader);
    // CheckHeader can also end in an exception, which is reported as a header cut short instead of
    // leaving Update.
    try {
        const TableHeaderResult r = reader.CheckHeader(TableData::GetBuildID());
        if (r != TableHeaderResult::Ok)
            return fmt::format("The table file {} is damaged: check result {} ({}).", kTableFile, static_cast<int>(r), HeaderResultText(r));
        return fmt::format("The table file {} is damaged: check result 0, but its rows could not be decoded.", kTableFile);
    } catch (const std::exception& e) {
        return fmt::format("The table file {} is damaged: its header is cut short ({}).", kTableFile, e.what());
    }
}

}  // namespace

void SplashController::SetTableLoader(std::function<engine::Routine()> loader) { TableLoader() = std::move(loader); }

void SplashController::Awake() {
    mLoadCfg = std::make_unique<LoadingConfig>();
    // The music switch is the player's, kept in the save: read it before the first note.
    SaveManager::Instance().Init();
    auto& sound = tolvane::SoundManager::Instance();
    sound.InitAudioSound();
    sound.PlayMusicByName(GlobalConstant::logo_BGM, false);
}

void SplashController::Start() {
    mLoadCfg->Clear();
    mLoadCfg->Enqueue(std::make_unique<TableLoadJob>(50.0f));
    mLoadCfg->Enqueue(std::make_unique<MapLoadJob>(50.0f));
    LoadJobs();
    // Does not wait for the table routine. The scene routine starts from a later Update, so
    // curLevelID and the army are in place when it picks the target.
    LoadLocalData();
}

// Starts the work behind the head job; the job itself only measures it. Call it once per head,
// from Start or after a removal, since a second call for the same head would start its work twice.
void SplashController::LoadJobs() {
    LoadJob* job = mLoadCfg->Head();
    if (!job) return;
    if (dynamic_cast<MapLoadJob*>(job)) {
        StartRoutine(LoadSceneRoutine());  // its first step sets mAsync
        job->OnStart(mAsync);
    } else if (dynamic_cast<TableLoadJob*>(job)) {
        mTableRoutine = StartRoutine(TableLoader() ? TableLoader()() : DataManager::Instance().GetTableData());
        mTableStarted = true;  // the routine may already have ended inside StartRoutine
        job->OnStart(nullptr);
    } else {
        job->OnStart(nullptr);
    }
}

void SplashController::LoadLocalData() {
    SaveManager& save = SaveManager::Instance();
    save.Init();
    // A battle's gold its end panel never paid (the game was closed or killed in between).
    const int64_t owed = save.playerConfig.unpaidBattleGold;
    // The save is written right after a payment, and only then, so the paid state does not exist
    // in memory alone.
    if (save.playerConfig.PayUnpaidBattleGold()) {
        engine::Log::Info("splash: {} gold of the last battle paid", owed);
        save.SavePlayerCfg();
    }
    save.playerConfig.AddArmy();
}

engine::Routine SplashController::LoadSceneRoutine() {
    std::string target = GlobalConstant::Scene_main_city;
    SaveManager& save = SaveManager::Instance();
    // Practice comes before the new-player case, so a practice run on a fresh save does not unlock
    // cells or write the save here.
    if (PracticeBattle::IsEnabled()) {
        target = PracticeBattle::Prepare();
        if (target.empty()) {
            Fail(fmt::format("The practice battle of stage {} could not be set up.", PracticeBattle::stage()));
            // Headless, the message has no reader and the loop would go on, so the run ends here;
            // with a window it stays up.
            if (engine::Engine::IsHeadless()) engine::Engine::Quit();
            co_return;
        }
    } else if (save.playerConfig.curLevelID == 0) {
        // A new player goes straight into stage 1, with its formation cells open before it loads.
        if (const BattleStageDefine* stage = DataManager::Instance().csvData.GetBattleStageByID(1)) {
            save.playerConfig.UnlockArmyCells(stage->UnlockGridIndex);
            save.SavePlayerCfg();
            target = stage->SceneName;
        } else {
            engine::Log::Error("splash: the tables have no stage 1; going to {}", target);
        }
    }
    engine::Log::Info("splash: loading scene '{}'", target);
    // Stored before the wait: LoadJobs passes mAsync on as soon as StartRoutine returns, and
    // CheckFailures polls it afterwards.
    mAsync = engine::SceneManager::LoadSceneAsync(target);
    co_await engine::WaitFor(mAsync);
}

// Takes 0 to 100. At 42.7 the bars fill to 0.427 and the label reads 42%; the log gets a line only
// when the whole number changes.
void SplashController::ShowProgress(float percent) {
    const float v = percent / 100.0f;
    if (auto* s = progressSlider.Get()) s->fillAmount = v;
    if (auto* s = fakeProgressSlider.Get()) s->fillAmount = v;
    const int shown = static_cast<int>(std::floor(percent));
    if (auto* label = progress.Get()) label->text = fmt::format("{0}%", shown);
    if (shown != mLastLoggedPercent) {
        mLastLoggedPercent = shown;
        engine::Log::Info("loading {}%", shown);
    }
}

// The text must not be empty, because Update and failure() read an empty mFailure as no failure.
// RunStatus carries the failure on to the process's exit code.
void SplashController::Fail(const std::string& text) {
    mFailure = text;
    engine::Log::Error("splash: {}", text);
    engine::RunStatus::Fail(text);
    if (auto* m = message.Get()) m->text = text;
    else if (auto* label = progress.Get()) label->text += "\n" + text;
}

bool SplashController::CheckTablesDamaged() {
    LoadJob* job = mLoadCfg->Head();
    // The table job is done when the download progress is 1, which says nothing about the rows;
    // only IsLoaded tells whether they arrived.
    if (!dynamic_cast<TableLoadJob*>(job) || !job->IsDone() || DataManager::Instance().IsLoaded()) return false;
    // The file was fetched but gave no tables: going on would start the game without its data.
    Fail(DescribeTableFailure());
    return true;
}

void SplashController::CheckFailures() {
    LoadJob* job = mLoadCfg->Head();
    if (dynamic_cast<TableLoadJob*>(job)) {
        // mTableStarted is needed because a routine that was never started is not running either.
        // An ended routine with the job still unfinished means the fetch gave up.
        if (!job->IsDone() && mTableStarted && !engine::RoutineRunner::IsRunning(mTableRoutine)) {
            // The fetch ended without tables; the bar stays where the fetch left it.
            const std::string path = engine::Paths::GeneratedDir() + "/" + kTableFile;
            // The error_code overloads do not throw; a path that cannot be examined makes exists
            // return false and is reported as missing.
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) Fail(fmt::format("The table file {} is missing ({}).", kTableFile, path));
            else if (!std::filesystem::is_regular_file(path, ec)) Fail(fmt::format("The table file {} is not a file ({}).", kTableFile, path));
            else Fail(fmt::format("The table file {} could not be fetched ({}).", kTableFile, path));
        }
    } else if (dynamic_cast<MapLoadJob*>(job) && mAsync && mAsync->isDone() && !mAsync->succeeded()) {
        Fail(fmt::format("The scene '{}' could not be loaded.", mAsync->sceneName()));
    }
}

void SplashController::Update() {
    if (!mFailure.empty()) return;  // stopped: the message stays up
    if (CheckTablesDamaged()) return;  // before the bar would show the tables' half as done
    const float percent = mLoadCfg->Percent();
    if (percent > 0) ShowProgress(percent);
    CheckFailures();
    // CheckFailures may just have stopped the splash; the queue must not advance after that.
    if (!mFailure.empty()) return;
    bool removed = false;
    mLoadCfg->OnUpdate(removed);
    // A removed job leaves a new head whose work has not begun. With the queue empty there is
    // nothing left to start.
    if (removed && !mLoadCfg->Jobs.empty()) LoadJobs();
}

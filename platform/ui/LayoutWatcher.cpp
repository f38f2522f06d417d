// Polls the modification times of the layout files and reloads the scene when one moved.
#include "platform/ui/LayoutWatcher.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/input/Input.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace engine {

namespace {
// Folders of content/Resources whose files make up screens.
const char* kWatchedFolders[] = {"Prefabs/UI", "UiAnim"};
// Id of the installed frame hook; 0 means none, which keeps Enable from adding a second one.
int gHook = 0;
double gNextCheck = 0;
// Name of the scene that the stamps belong to.
std::string gScene;
std::map<std::string, fs::file_time_type>& Stamps() {
    static auto* m = new std::map<std::string, fs::file_time_type>();
    return *m;
}

// A file whose time cannot be read is left out, so its disappearance shows up as a difference
// between two scans.
std::map<std::string, fs::file_time_type> Scan() {
    std::map<std::string, fs::file_time_type> out;
    std::error_code ec;
    for (const std::string& f : LayoutWatcher::WatchedFiles()) {
        const auto t = fs::last_write_time(f, ec);
        if (!ec) out[f] = t;
    }
    return out;
}
}  // namespace

std::vector<std::string> LayoutWatcher::WatchedFiles() {
    std::vector<std::string> files;
    const std::string scene = SceneManager::GetActiveScene().name;
    std::error_code ec;
    if (!scene.empty()) {
        const std::string f = Paths::ContentDir() + "/Scenes/" + scene + ".json";
        if (fs::is_regular_file(f, ec)) files.push_back(f);
    }
    for (const char* folder : kWatchedFolders) {
        const fs::path dir = fs::path(Paths::ContentDir()) / "Resources" / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path().string());
    }
    return files;
}

void LayoutWatcher::ReloadNow() {
    const std::string scene = SceneManager::GetActiveScene().name;
    if (scene.empty()) return;
    // The cache must be emptied before the scene loads, or the load could be served from the old
    // assets.
    Resources::Clear();
    ++sReloads;
    Log::Info("layouts changed: loading scene {} again", scene);
    SceneManager::LoadScene(scene);
}

bool LayoutWatcher::CheckNow() {
    const std::string scene = SceneManager::GetActiveScene().name;
    auto now = Scan();
    // A new scene starts a new baseline.
    if (scene != gScene) {
        gScene = scene;
        Stamps() = std::move(now);
        return false;
    }
    // Comparing whole maps catches edited, added and removed files alike. The new stamps are
    // stored before reloading so that one change does not trigger again at the next check.
    const bool changed = now != Stamps();
    Stamps() = std::move(now);
    if (changed) ReloadNow();
    return changed;
}

void LayoutWatcher::Enable(bool on) {
    sEnabled = on;
    if (on && !gHook) {
        // Forgetting the scene name makes the next check of a named scene record a new baseline,
        // so edits made while watching was off cause no reload.
        gScene.clear();
        gHook = Engine::AddFrameHook(FramePhase::Timers, [] {
            // The key is tested on each run of the hook, ahead of the half-second limit that
            // spaces out the disk scans.
            if (Input::GetKeyDown(KeyCode::F5)) {
                ReloadNow();
                return;
            }
            if (Time::realtimeAsDouble() < gNextCheck) return;
            gNextCheck = Time::realtimeAsDouble() + 0.5;
            CheckNow();
        });
    } else if (!on && gHook) {
        Engine::RemoveFrameHook(gHook);
        gHook = 0;
    }
}

}  // namespace engine

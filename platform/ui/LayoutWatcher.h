// Hot reload of screen layouts: while watching, the active scene is loaded again when its scene
// file or a layout, panel clip or atlas source under content/ changes on disk, or on F5.
//
// How to use: run the game with `--scene UiDemo --watch`, then edit content/Resources/Prefabs/UI/*.json
// and save; the window shows the change within half a second. Cached templates and assets are
// dropped first, so the new files are read.
#pragma once

#include <string>
#include <vector>

namespace engine {

class LayoutWatcher {
public:
    /// Starts or stops watching (a frame hook checks twice a second of real time).
    static void Enable(bool on);
    static bool enabled() { return sEnabled; }
    /// Looks at the files now; true when one changed since the last look and the scene was reloaded.
    static bool CheckNow();
    /// Drops the cached resources and loads the active scene again.
    static void ReloadNow();
    /// The files being watched: the active scene's file and everything under the watched folders.
    static std::vector<std::string> WatchedFiles();
    /// Number of reloads so far (tests, the log).
    static int reloadCount() { return sReloads; }

private:
    static inline bool sEnabled = false;
    static inline int sReloads = 0;
};

}  // namespace engine

// Scenes loaded by name from content/Scenes/<Name>.json, at once or in the background, single mode.
#pragma once

#include "platform/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Scene {
    int handle = 0;
    std::string name;
    bool isLoaded = false;
    bool IsValid() const { return handle > 0; }
};

/// A background scene load: progress climbs to 0.9 while the objects are built over several
/// frames; the scene then replaces the current one at the next scene-change point and isDone turns true.
class SceneLoadOperation final : public AsyncOperation {
public:
    float progress() const override { return mProgress; }
    bool isDone() const override { return mDone; }
    const std::string& sceneName() const { return mName; }
    /// False when the scene file was missing or unreadable (the current scene stays).
    bool succeeded() const { return mOk; }

    // Engine side.
    void SetName(std::string n) { mName = std::move(n); }
    void SetProgress(float p) { mProgress = p; }
    void Finish(bool ok) {
        mOk = ok;
        mDone = true;
        if (ok) mProgress = 1.0f;
    }

private:
    std::string mName;
    float mProgress = 0;
    bool mDone = false;
    bool mOk = true;
};

class SceneManager {
public:
    /// Replaces the current scene by the named one at this frame's scene-change point. False when
    /// no such scene file exists (logged).
    static bool LoadScene(const std::string& name);
    /// Starts building the named scene in the background; it replaces the current one when built.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    static Scene GetActiveScene();
    /// True when a scene file of that name exists.
    static bool SceneExists(const std::string& name);

    using SceneCallback = std::function<void(const Scene&)>;
    using ActiveChangedCallback = std::function<void(const Scene& previous, const Scene& next)>;
    static int AddSceneLoaded(SceneCallback cb);
    static int AddSceneUnloaded(SceneCallback cb);
    static int AddActiveSceneChanged(ActiveChangedCallback cb);
    static void RemoveCallback(int id);

    /// Engine: builds a part of a background load and performs a requested scene change.
    static void FlushPending();
    /// Tests: forget scenes and pending loads (callbacks stay).
    static void Reset();
    /// Makes an empty active scene with that name at once (tests, the headless start).
    static Scene CreateScene(const std::string& name);
};

}  // namespace engine

// Scene loading: files are parsed and their objects built (inactive) in the background; the switch
// happens at the frame's scene-change point, where the old scene is destroyed and the new one wakes.
#include "platform/SceneManager.h"

#include "platform/FieldCodec.h"
#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PrefabLoader.h"
#include "platform/Resources.h"
#include "platform/RunStatus.h"
#include "platform/Time.h"
#include "platform/World.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
// Turns scene requests into scene changes through the queue in State::loads. A request checks the
// name and parses the file on the spot, then waits; no object is built until FlushPending runs.
// FlushPending keeps the last request, builds its root nodes and hands the finished load to
// Activate, which swaps the scenes and runs the registered callbacks. Progress and outcome travel
// back through the SceneLoadOperation shared with the caller. The queue, active scene and callback
// list are plain statics without a lock, so calls must come from one thread.
struct Callback {
    int id;
    SceneManager::SceneCallback loaded, unloaded;
    SceneManager::ActiveChangedCallback changed;
};
std::vector<Callback>& Callbacks() {
    static std::vector<Callback> c;
    return c;
}
// One counter serves all three kinds of callback, so RemoveCallback needs only the id and not the
// kind.
int gNextCallback = 1;

// Root nodes built per frame by a background load, so its progress shows over several frames.
constexpr size_t kRootsPerFrame = 4;

struct PendingLoad {
    std::shared_ptr<SceneLoadOperation> op;
    Scene scene;
    nlohmann::json objects;
    size_t next = 0;
    // Shared by every BuildNode call of this load and by the final ResolveRefs. Held by pointer,
    // so its address stays the same when the PendingLoad is moved.
    std::unique_ptr<LoadContext> ctx;
    std::vector<GameObject*> roots;
    bool parsed = false;
    bool immediate = false;
    bool readyToSwitch = false;
};

struct State {
    Scene active{1, "Untitled", true};
    // Handle 1 belongs to the "Untitled" scene above. Failed requests use up a handle too, so gaps
    // are normal.
    int nextHandle = 2;
    std::vector<PendingLoad> loads;
};
State& S() {
    static State s;
    return s;
}

std::string ScenePath(const std::string& name) { return Paths::ContentDir() + "/Scenes/" + name + ".json"; }

// ScenePath pastes the name straight into a path, so separators and ".." are refused first:
// "Level.1" passes, "a/b" and "a..b" do not.
bool ValidSceneName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

bool ParseScene(PendingLoad& l) {
    const std::string path = ScenePath(l.scene.name);
    std::string why;
    const auto text = FileBytes::ReadText(path, FileBytes::kContentLimit, &why);
    if (!text) {
        if (why == FileBytes::kMissing) Log::Error("scene '{}' not found ({})", l.scene.name, path);
        else Log::Error("scene '{}' cannot be read ({}: {})", l.scene.name, path, why);
        return false;
    }
    nlohmann::json root;
    if (!PrefabLoader::Parse(*text, path, root)) return false;
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        Log::Error("{}: a scene file needs an 'objects' list", path);
        return false;
    }
    l.objects = std::move(root["objects"]);
    l.ctx = std::make_unique<LoadContext>(path);
    l.parsed = true;
    return true;
}

// Builds up to `budget` root nodes; returns true when all are built.
bool BuildSome(PendingLoad& l, size_t budget) {
    // With 10 roots and a budget of 4, three calls leave next at 4, 8 and 10, giving progress
    // 0.36, 0.72 and 0.9; the third returns true.
    while (l.next < l.objects.size() && budget-- > 0) {
        if (GameObject* go = PrefabLoader::BuildNode(l.objects[l.next], nullptr, l.scene.handle, *l.ctx, false)) l.roots.push_back(go);
        // Advances even when BuildNode returned null, so a node that cannot be built is left out
        // and does not stall the load.
        ++l.next;
    }
    // At least 1, so an empty list does not divide by zero.
    const size_t total = std::max<size_t>(1, l.objects.size());
    l.op->SetProgress(0.9f * static_cast<float>(l.next) / static_cast<float>(total));
    return l.next >= l.objects.size();
}

void Activate(PendingLoad& l) {
    State& s = S();
    PrefabLoader::ResolveRefs(*l.ctx, l.roots, true);
    const Scene previous = s.active;
    // The old scene goes first (its objects get OnDisable/OnDestroy), then the new one wakes.
    World::DestroyScene(previous.handle);
    Resources::ReleaseSceneResources(previous.handle);
    Scene unloaded = previous;
    unloaded.isLoaded = false;
    const auto callbacks = Callbacks();  // a callback may add or remove callbacks
    for (const auto& c : callbacks)
        if (c.unloaded) c.unloaded(unloaded);
    l.scene.isLoaded = true;
    s.active = l.scene;
    World::SetActiveScene(l.scene.handle);
    // The scene's clocks start as its objects wake, however many frames the building took.
    Time::StartScene();
    World::ActivateScene(l.scene.handle);
    Log::Info("scene '{}' loaded", l.scene.name);
    for (const auto& c : Callbacks())
        if (c.changed) c.changed(previous, l.scene);
    for (const auto& c : Callbacks())
        if (c.loaded) c.loaded(l.scene);
    l.op->Finish(true);
}

PendingLoad* Begin(const std::string& name, bool immediate) {
    State& s = S();
    PendingLoad l;
    l.op = std::make_shared<SceneLoadOperation>();
    l.op->SetName(name);
    l.immediate = immediate;
    l.scene = Scene{s.nextHandle++, name, false};
    if (!ValidSceneName(name) || !ParseScene(l)) {
        if (!ValidSceneName(name)) Log::Error("scene name '{}' refused", name);
        // Whoever asked for the scene has no screen to go on with: the run stops here, saying which.
        RunStatus::Fail(fmt::format("scene '{}' cannot be loaded", name));
        l.op->Finish(false);
        return nullptr;
    }
    s.loads.push_back(std::move(l));
    return &s.loads.back();
}
}  // namespace

bool SceneManager::SceneExists(const std::string& name) {
    // The error_code form makes a file system error count as "no such scene" instead of throwing.
    std::error_code ec;
    return ValidSceneName(name) && std::filesystem::is_regular_file(ScenePath(name), ec);
}

// True means that the file was found and parsed; the old scene stays active until FlushPending
// runs.
bool SceneManager::LoadScene(const std::string& name) { return Begin(name, true) != nullptr; }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    PendingLoad* l = Begin(name, false);
    // Begin returns no operation on failure, so the caller gets a fresh one that is already done
    // and not successful, never a null pointer.
    if (!l) {
        auto failed = std::make_shared<SceneLoadOperation>();
        failed->SetName(name);
        failed->Finish(false);
        return failed;
    }
    return l->op;
}

Scene SceneManager::GetActiveScene() { return S().active; }

int SceneManager::AddSceneLoaded(SceneCallback cb) {
    Callbacks().push_back({gNextCallback, std::move(cb), nullptr, nullptr});
    return gNextCallback++;
}
int SceneManager::AddSceneUnloaded(SceneCallback cb) {
    Callbacks().push_back({gNextCallback, nullptr, std::move(cb), nullptr});
    return gNextCallback++;
}
int SceneManager::AddActiveSceneChanged(ActiveChangedCallback cb) {
    Callbacks().push_back({gNextCallback, nullptr, nullptr, std::move(cb)});
    return gNextCallback++;
}
void SceneManager::RemoveCallback(int id) {
    std::erase_if(Callbacks(), [id](const Callback& c) { return c.id == id; });
}

void SceneManager::FlushPending() {
    State& s = S();
    if (s.loads.empty()) return;
    // Single mode: the newest request wins; older ones are dropped with their half-built objects.
    while (s.loads.size() > 1) {
        PendingLoad& old = s.loads.front();
        World::DestroyScene(old.scene.handle);
        // Ends the wait of anyone polling the dropped load: isDone turns true and succeeded false.
        old.op->Finish(false);
        s.loads.erase(s.loads.begin());
    }
    PendingLoad& l = s.loads.front();
    if (!l.immediate && l.readyToSwitch) {
        // Moved out and erased before Activate, because a callback may request another scene and
        // so change loads. That request waits for the next FlushPending.
        PendingLoad done = std::move(l);
        s.loads.erase(s.loads.begin());
        Activate(done);
        return;
    }
    const bool built = BuildSome(l, l.immediate ? SIZE_MAX : kRootsPerFrame);
    if (!built) return;
    if (l.immediate) {
        PendingLoad done = std::move(l);
        s.loads.erase(s.loads.begin());
        Activate(done);
    } else {
        // A background load shows 0.9 for a frame before it switches, as the engine's loads do.
        l.readyToSwitch = true;
    }
}

void SceneManager::Reset() {
    State& s = S();
    s.loads.clear();
    s.active = Scene{1, "Untitled", true};
    World::SetActiveScene(1);
}

Scene SceneManager::CreateScene(const std::string& name) {
    State& s = S();
    const Scene previous = s.active;
    s.active = Scene{s.nextHandle++, name, true};
    World::SetActiveScene(s.active.handle);
    Time::StartScene();
    for (const auto& c : Callbacks())
        if (c.changed) c.changed(previous, s.active);
    return s.active;
}

}  // namespace engine

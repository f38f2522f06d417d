// Resource lookup and caching.
#include "platform/Resources.h"

#include "platform/FileBytes.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PrefabLoader.h"
#include "platform/World.h"

#include <nlohmann/json.hpp>

#include <unordered_map>

namespace engine {

namespace {
// Keeps loaded templates and typed assets in function-local static maps, each entry stamped with a
// scene handle. The stamp alone decides when a template goes, while an asset moves between the
// cache and the side map depending on whether anyone outside still holds it. Background requests
// queue until Poll, which serves them through the same LoadTemplate as direct calls.
struct TemplateEntry {
    Ref<GameObject> root;
    int scene = 0;
};
std::unordered_map<std::string, TemplateEntry>& Templates() {
    static std::unordered_map<std::string, TemplateEntry> t;
    return t;
}
std::vector<std::shared_ptr<ResourceRequest>>& Requests() {
    static std::vector<std::shared_ptr<ResourceRequest>> r;
    return r;
}
// Every content file is read whole, within the content limit; a folder or FIFO in its place is refused
// at once (logged with the reason).
std::optional<std::string> ReadFile(const std::string& path) {
    std::string why;
    auto text = FileBytes::ReadText(path, FileBytes::kContentLimit, &why);
    if (!text) Log::Error("cannot read {} ({})", path, why);
    return text;
}
}  // namespace

GameObject* ResourceRequest::asset() const {
    return static_cast<GameObject*>(ObjectSlots::Get(mIndex, mGeneration));
}

std::unordered_map<std::pair<std::type_index, std::string>, Resources::Entry, Resources::PairHash>& Resources::Cache() {
    static std::unordered_map<std::pair<std::type_index, std::string>, Entry, PairHash> c;
    return c;
}

// Keyed by type as well as path, so a path that failed as one type can still load as another.
std::unordered_set<std::pair<std::type_index, std::string>, Resources::PairHash>& Resources::Failed() {
    static std::unordered_set<std::pair<std::type_index, std::string>, PairHash> f;
    return f;
}

std::unordered_map<std::pair<std::type_index, std::string>, Resources::Entry, Resources::PairHash>& Resources::SetAside() {
    static std::unordered_map<std::pair<std::type_index, std::string>, Entry, PairHash> c;
    return c;
}

std::shared_ptr<Asset> Resources::Unpark(const std::pair<std::type_index, std::string>& key) {
    auto& aside = SetAside();
    auto it = aside.find(key);
    if (it == aside.end()) return nullptr;
    Entry e = std::move(it->second);
    aside.erase(it);
    // Without the new stamp the asset would still count as the earlier scene's when scenes are
    // released.
    e.scene = CurrentSceneHandle();
    auto asset = e.asset;
    Cache()[key] = std::move(e);
    return asset;
}

size_t Resources::CachedAssetCount() { return Cache().size() + SetAside().size(); }

int Resources::CurrentSceneHandle() { return World::ActiveScene(); }

GameObject* Resources::LoadTemplate(const std::string& path) {
    auto& t = Templates();
    if (auto it = t.find(path); it != t.end()) {
        // The Ref can come back null while its entry remains; the entry is then dropped and the
        // template built again.
        if (GameObject* g = it->second.root.Get()) return g;
        t.erase(it);
    }
    const auto file = Paths::FindResource(path, {".json", ".prefab"});
    if (!file) return nullptr;
    const auto text = ReadFile(*file);
    if (!text) return nullptr;
    nlohmann::json root;
    if (!PrefabLoader::Parse(*text, *file, root)) return nullptr;
    GameObject* go = PrefabLoader::BuildTemplate(root, *file);
    // Only a built template is remembered, so a path that failed is searched for again on every
    // call.
    if (go) t[path] = {Ref<GameObject>(go), World::ActiveScene()};
    return go;
}

std::shared_ptr<ResourceRequest> Resources::LoadTemplateAsync(const std::string& path) {
    auto r = std::make_shared<ResourceRequest>();
    r->mPath = path;
    Requests().push_back(r);
    return r;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    const auto file = Paths::FindResource(path, {"", ".txt", ".json", ".csv"});
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

void Resources::Poll() {
    auto& reqs = Requests();
    if (reqs.empty()) return;
    // Requests made during the previous frame complete now, on the main thread.
    auto batch = std::move(reqs);
    // A moved-from vector has no guaranteed contents; once cleared, it can take requests made
    // while the batch loads, which wait for the next Poll.
    reqs.clear();
    for (auto& r : batch) {
        if (GameObject* g = LoadTemplate(r->mPath)) {
            r->mIndex = g->SlotIndex();
            r->mGeneration = g->SlotGeneration();
        }
        // Set on failure too, or a routine waiting on this request would never resume.
        r->mDone = true;
    }
}

void Resources::ReleaseSceneResources(int sceneHandle) {
    auto& t = Templates();
    for (auto it = t.begin(); it != t.end();) {
        if (it->second.scene == sceneHandle) {
            World::DestroyImmediate(it->second.root.Get());
            it = t.erase(it);
        } else {
            ++it;
        }
    }
    // The scene taking this one's place has built its objects: what it did not take from the side
    // goes now; of the leaving scene's assets, those still held stay, the rest wait at the side.
    auto& aside = SetAside();
    // Has to come before the loop below, which refills the side map; later it would discard what
    // was just parked.
    aside.clear();
    auto& c = Cache();
    for (auto it = c.begin(); it != c.end();) {
        // Releasing scene 3 passes over an entry stamped 4 but examines those stamped 3 or 0, so a
        // shared asset is judged again at each release.
        if (it->second.scene != sceneHandle && it->second.scene != 0) {
            ++it;
        } else if (it->second.asset.use_count() > 1) {
            it->second.scene = 0;  // shared by the scenes: kept while held
            ++it;
        } else {
            // The iterator steps on before extract invalidates its old position; the node moves
            // whole, so the asset's count stays 1.
            aside.insert(c.extract(it++));
        }
    }
}

// Looks at entries of every scene, the active one included, and destroys nothing itself.
void Resources::UnloadUnusedAssets() {
    auto& c = Cache();
    auto& aside = SetAside();
    for (auto it = c.begin(); it != c.end();) {
        if (it->second.asset.use_count() == 1)
            aside.insert(c.extract(it++));
        else
            ++it;
    }
}

void Resources::Clear() {
    for (auto& [path, e] : Templates()) World::DestroyImmediate(e.root.Get());
    Templates().clear();
    Cache().clear();
    Failed().clear();
    SetAside().clear();
    // Requests dropped here never reach Poll, so one still held by a caller stays not done.
    Requests().clear();
}

}  // namespace engine

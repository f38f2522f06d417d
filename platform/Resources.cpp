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

std::unordered_set<std::pair<std::type_index, std::string>, Resources::PairHash>& Resources::Failed() {
    static std::unordered_set<std::pair<std::type_index, std::string>, PairHash> f;
    return f;
}

int Resources::CurrentSceneHandle() { return World::ActiveScene(); }

GameObject* Resources::LoadTemplate(const std::string& path) {
    auto& t = Templates();
    if (auto it = t.find(path); it != t.end()) {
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
    reqs.clear();
    for (auto& r : batch) {
        if (GameObject* g = LoadTemplate(r->mPath)) {
            r->mIndex = g->SlotIndex();
            r->mGeneration = g->SlotGeneration();
        }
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
    auto& c = Cache();
    for (auto it = c.begin(); it != c.end();) {
        if (it->second.scene == sceneHandle)
            it = c.erase(it);
        else
            ++it;
    }
}

void Resources::UnloadUnusedAssets() {
    auto& c = Cache();
    for (auto it = c.begin(); it != c.end();) {
        if (it->second.asset.use_count() == 1)
            it = c.erase(it);
        else
            ++it;
    }
}

void Resources::Clear() {
    for (auto& [path, e] : Templates()) World::DestroyImmediate(e.root.Get());
    Templates().clear();
    Cache().clear();
    Failed().clear();
    Requests().clear();
}

}  // namespace engine

// Resources by path: templates (prefab JSON), text files and typed assets, at once or in the background.
#pragma once

#include "platform/Routine.h"

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class GameObject;

/// Base of loaded assets (clips, atlases, textures): shared, released with the scene that loaded them.
class Asset {
public:
    virtual ~Asset() = default;
    std::string resourcePath;
};

/// A background template load; `asset` is set when isDone (nullptr when the path has no template).
class ResourceRequest final : public AsyncOperation {
public:
    float progress() const override { return mDone ? 1.0f : 0.0f; }
    bool isDone() const override { return mDone; }
    GameObject* asset() const;
    const std::string& path() const { return mPath; }

private:
    friend class Resources;
    std::string mPath;
    bool mDone = false;
    uint32_t mIndex = UINT32_MAX, mGeneration = 0;
};

class Resources {
public:
    /// The template stored under a resource path ("Prefabs/Character/Knight_1" is the file
    /// content/Resources/Prefabs/Character/Knight_1.json), loaded once and cached; nullptr when
    /// absent or unreadable (logged). Copy it with GameObject::Instantiate.
    static GameObject* LoadTemplate(const std::string& path);
    /// Starts a background template load that completes on a later frame.
    static std::shared_ptr<ResourceRequest> LoadTemplateAsync(const std::string& path);
    /// Contents of a text resource (tried as given, then with .txt, .json, .csv); nullopt when absent.
    static std::optional<std::string> LoadText(const std::string& path);

    /// A typed asset: T provides `static std::shared_ptr<T> LoadAsset(const std::string& path)`.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        const auto key = std::make_pair(std::type_index(typeid(T)), path);
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second.asset);
        // A file that could not be loaded said so once; asking again (every card, every frame) gets
        // nothing without another try until Clear (the layout watcher's reload).
        if (Failed().contains(key)) return nullptr;
        if (auto parked = Unpark(key)) return std::static_pointer_cast<T>(parked);
        std::shared_ptr<T> a = T::LoadAsset(path);
        if (a) {
            a->resourcePath = path;
            cache[key] = {a, CurrentSceneHandle()};
        } else {
            Failed().insert(key);
        }
        return a;
    }

    /// The given scene unloads: its templates go; its assets that something still holds (the scene
    /// taking its place built its objects first) stay cached, the others are set aside, where a load
    /// of the next scene finds them again. What was set aside before and nobody asked for is let go.
    static void ReleaseSceneResources(int sceneHandle);
    /// Sets aside every cached asset that nothing else holds, to be let go at the next scene change
    /// unless the scene being loaded asks for it first (a texture both scenes draw is read once).
    static void UnloadUnusedAssets();
    /// Assets cached or set aside (tests and measurements).
    static size_t CachedAssetCount();
    /// Engine: completes background requests (once per frame).
    static void Poll();
    /// Tests: forget everything.
    static void Clear();

private:
    struct Key {
        std::type_index type;
        std::string path;
    };
    struct PairHash {
        size_t operator()(const std::pair<std::type_index, std::string>& k) const {
            return k.first.hash_code() ^ std::hash<std::string>()(k.second);
        }
    };
    struct Entry {
        std::shared_ptr<Asset> asset;
        int scene = 0;
    };
    static std::unordered_map<std::pair<std::type_index, std::string>, Entry, PairHash>& Cache();
    static std::unordered_set<std::pair<std::type_index, std::string>, PairHash>& Failed();
    static std::unordered_map<std::pair<std::type_index, std::string>, Entry, PairHash>& SetAside();
    /// Moves a set-aside asset back into the cache for the current scene; nullptr when none.
    static std::shared_ptr<Asset> Unpark(const std::pair<std::type_index, std::string>& key);
    static int CurrentSceneHandle();
};

}  // namespace engine

// libFuzzer target: text as a prefab file and as a scene file, built with every registered component
// type of the game (templates are inert: no behaviour runs), then removed again.
#include "app/GameComponents.h"
#include "platform/FieldCodec.h"
#include "platform/GameObject.h"
#include "platform/PrefabLoader.h"
#include "platform/World.h"
#include "tests/fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    static const bool registered = (RegisterGameComponents(), true);
    (void)registered;
    nlohmann::json root;
    if (!engine::PrefabLoader::Parse(fmfuzz::Text(data, size), "fuzz.json", root)) return 0;
    (void)engine::PrefabLoader::BuildTemplate(root, "fuzz.json");
    if (root.is_object()) {
        if (auto it = root.find("objects"); it != root.end() && it->is_array()) {
            engine::LoadContext ctx("fuzz-scene.json");
            std::vector<engine::GameObject*> roots;
            for (const auto& node : *it)
                if (auto* go = engine::PrefabLoader::BuildNode(node, nullptr, 1, ctx, true)) roots.push_back(go);
            engine::PrefabLoader::ResolveRefs(ctx, roots, true);
        }
    }
    engine::World::Clear();
    return 0;
}

// Builds object trees from prefab and scene JSON, with the component registry's field tables.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class LoadContext;

class PrefabLoader {
public:
    /// Builds the inert template tree of a prefab file's root node; nullptr when the node is not an object.
    static GameObject* BuildTemplate(const nlohmann::json& root, const std::string& file);
    /// Builds one node (and its children) inactive, in the given scene, under an optional parent.
    /// Unknown component types and field keys are logged with the file and key, and skipped.
    static GameObject* BuildNode(const nlohmann::json& node, Transform* parent, int sceneHandle, LoadContext& ctx, bool asTemplate);
    /// Resolves the deferred references of a file whose roots are given.
    static void ResolveRefs(LoadContext& ctx, const std::vector<GameObject*>& roots, bool pathsStartAtRootName);
    /// Parses JSON text; logs "<file>: <error>" and returns false when it does not parse.
    static bool Parse(const std::string& text, const std::string& file, nlohmann::json& out);
};

}  // namespace engine

// Prefab and scene node reader.
#include "platform/BoundedJson.h"
#include "platform/PrefabLoader.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {
// Turns parsed prefab and scene JSON into object trees. BuildNode makes or clones an object, links
// it to its parent, applies the node's keys and components, then recurses into the children.
// References to other objects wait in the LoadContext until ResolveRefs runs, which must be after
// the whole tree exists. Bad values are logged and skipped, and a node is dropped only when it is
// no object or its prefab cannot be loaded. BuildTemplate runs these steps for one prefab root.
const char* kNodeKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "prefab", "components", "children"};

// A new node key needs an entry in the table as well as its reading code in BuildNode, or it is
// logged as unknown even though it is applied.
bool KnownNodeKey(const std::string& k) {
    for (const char* n : kNodeKeys)
        if (k == n) return true;
    return false;
}

// A single number goes to Vector3's one-float constructor. All three elements are checked before
// any is read, because get<float> throws on text, and `out` stays untouched on false.
bool ReadVec3(const json& j, Vector3& out) {
    if (j.is_number()) {
        out = Vector3(j.get<float>());
        return true;
    }
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!j[i].is_number()) return false;
    out = Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
}

// The text under a key, or the fallback when the node is no object or the value no text.
std::string TextOr(const json& node, const char* key, const char* fallback) {
    if (!node.is_object()) return fallback;
    const auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

bool PrefabLoader::Parse(const std::string& text, const std::string& file, json& out) {
    std::string error;
    auto parsed = BoundedJson::ParseText(text, &error, true);  // comments allowed
    if (!parsed) {
        Log::Error("{}: not valid JSON: {}", file, error);
        return false;
    }
    // Reached only on success, so a failed parse leaves the caller's `out` as it was.
    out = std::move(*parsed);
    return true;
}

GameObject* PrefabLoader::BuildNode(const json& node, Transform* parent, int sceneHandle, LoadContext& ctx, bool asTemplate) {
    if (!node.is_object()) {
        Log::Error("{}: an object node must be a JSON object", ctx.file());
        return nullptr;
    }
    GameObject* go = nullptr;
    if (auto it = node.find("prefab"); it != node.end()) {
        const GameObject* base = it->is_string() ? Resources::LoadTemplate(it->get<std::string>()) : nullptr;
        if (!base) {
            Log::Error("{}: prefab '{}' not found", ctx.file(), it->is_string() ? it->get<std::string>() : BoundedJson::Dump(*it));
            return nullptr;
        }
        RefRemap map;
        go = World::CloneTree(base, nullptr, map);
        // Remapping waits for the finished clone because a component may refer to an object
        // anywhere in the tree. It moves references from the template's objects to their copies,
        // using the map CloneTree filled.
        std::vector<Transform*> stack{&go->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            for (const auto& c : t->gameObject()->components()) c->RemapRefs(map);
            for (Transform* ch : t->children()) stack.push_back(ch);
        }
        if (asTemplate) World::MarkTemplateTree(go);
    } else {
        go = World::NewObject(TextOr(node, "name", "GameObject"), asTemplate ? 0 : sceneHandle, asTemplate);
    }
    // Only a parentless object outside a template is given a scene here. A clone needs this, since
    // CloneTree was passed no scene handle.
    if (parent) World::LinkChild(parent, go);
    else if (!asTemplate) World::SetRootScene(go, sceneHandle);

    // Unknown keys are reported but do not stop the build. For a prefab instance the message shows
    // the prefab's name, as the node's own is set below.
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!KnownNodeKey(it.key())) Log::Error("{}: unknown key '{}' in object '{}'", ctx.file(), it.key(), go->name());

    // A new object already has this name; the line matters for a clone, which would otherwise keep
    // the prefab's.
    if (auto it = node.find("name"); it != node.end() && it->is_string()) go->setName(it->get<std::string>());
    if (auto it = node.find("tag"); it != node.end() && it->is_string()) go->setTag(it->get<std::string>());
    if (auto it = node.find("layer"); it != node.end()) {
        // An integer is used as it stands, while a name must be known to Layers, where a negative
        // result means unknown.
        if (it->is_number_integer()) {
            go->setLayer(it->get<int>());
        } else if (it->is_string() && Layers::NameToLayer(it->get<std::string>()) >= 0) {
            go->setLayer(Layers::NameToLayer(it->get<std::string>()));
        } else {
            Log::Error("{}: unknown layer {} in object '{}'", ctx.file(), BoundedJson::Dump(*it), go->name());
        }
    }
    if (auto it = node.find("active"); it != node.end() && it->is_boolean()) World::SetActiveSelfQuiet(go, it->get<bool>());
    Vector3 v;
    // A missing key leaves the value alone, so an instance that gives only a position keeps its
    // prefab's rotation and scale.
    if (auto it = node.find("position"); it != node.end()) {
        if (ReadVec3(*it, v)) go->transform().setLocalPosition(v);
        else Log::Error("{}: bad position in object '{}'", ctx.file(), go->name());
    }
    if (auto it = node.find("rotation"); it != node.end()) {
        if (ReadVec3(*it, v)) go->transform().setLocalRotation(Quat::Euler(v));
        else Log::Error("{}: bad rotation in object '{}'", ctx.file(), go->name());
    }
    if (auto it = node.find("scale"); it != node.end()) {
        if (ReadVec3(*it, v)) go->transform().setLocalScale(v);
        else Log::Error("{}: bad scale in object '{}'", ctx.file(), go->name());
    }
    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) {
            Log::Error("{}: 'components' of object '{}' must be a list", ctx.file(), go->name());
        } else {
            for (const json& cj : *it) {
                // An entry that is no object, or has no text type, yields an empty type here
                // instead of throwing.
                const std::string type = TextOr(cj, "type", "");
                const ComponentType* ct = ComponentRegistry::Find(type);
                if (!ct || !ct->create) {
                    Log::Error("{}: unknown component '{}' in object '{}'", ctx.file(), type, go->name());
                    continue;
                }
                // A prefab instance may already carry the component: its fields are overridden.
                Component* c = nullptr;
                // The first component of the same type is reused, so two entries of one type in an
                // instance write to the same component and the later values win. Without a prefab,
                // each entry adds its own component.
                if (node.contains("prefab"))
                    for (const auto& existing : go->components())
                        if (existing->TypeName() == type) {
                            c = existing.get();
                            break;
                        }
                if (!c) c = go->AddComponent(ct->create());
                // nlohmann::json keeps object keys sorted, so fields are applied in alphabetical
                // order, not in the order of the file.
                for (auto f = cj.begin(); f != cj.end(); ++f) {
                    if (f.key() == "type") continue;
                    const FieldInfo* fi = ct->Field(f.key());
                    if (!fi) {
                        Log::Error("{}: unknown field '{}' of component '{}' in object '{}'", ctx.file(), f.key(), type, go->name());
                        continue;
                    }
                    std::string err;
                    if (!fi->read(*c, f.value(), ctx, err))
                        Log::Error("{}: field '{}' of component '{}' in object '{}': {}", ctx.file(), f.key(), type, go->name(), err);
                }
            }
        }
    }
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) {
            Log::Error("{}: 'children' of object '{}' must be a list", ctx.file(), go->name());
        } else {
            // A child that fails to build is left out and its siblings still go in. In a prefab
            // instance these children are added beside the cloned ones, not matched to them by
            // name.
            for (const json& ch : *it) BuildNode(ch, &go->transform(), sceneHandle, ctx, asTemplate);
        }
    }
    return go;
}

void PrefabLoader::ResolveRefs(LoadContext& ctx, const std::vector<GameObject*>& roots, bool pathsStartAtRootName) {
    for (auto& p : ctx.pending()) {
        GameObject* target = nullptr;
        if (p.path.rfind("res:", 0) == 0) {
            // The part after the four characters "res:" names a resource, and the reference gets
            // the template itself, not a copy.
            target = Resources::LoadTemplate(p.path.substr(4));
        } else if (p.path == "/" && !roots.empty()) {
            target = roots.front();
        } else if (pathsStartAtRootName) {
            // "Town/Gate/Door" picks the root named "Town" and searches "Gate/Door" below it;
            // "Town" alone means the root itself. The first root with that name decides, even when
            // the rest is not found under it.
            const size_t slash = p.path.find('/');
            const std::string head = p.path.substr(0, slash);
            for (GameObject* r : roots)
                if (r->name() == head) {
                    Transform* t = slash == std::string::npos ? &r->transform() : r->transform().Find(p.path.substr(slash + 1));
                    if (t) target = t->gameObject();
                    break;
                }
        } else if (!roots.empty()) {
            // Here the path starts below the first root and leaves out its name, as in
            // "Gate/Door".
            if (Transform* t = roots.front()->transform().Find(p.path)) target = t->gameObject();
        }
        if (!target) Log::Error("{}: reference '{}' names no object", ctx.file(), p.path);
        // The setter runs for a missing target too, so the field receives null after the error is
        // logged.
        p.set(target);
    }
    ctx.pending().clear();
}

GameObject* PrefabLoader::BuildTemplate(const json& root, const std::string& file) {
    LoadContext ctx(file);
    GameObject* go = BuildNode(root, nullptr, 0, ctx, true);
    if (!go) return nullptr;
    // Reached only with a built root, which is also what the path "/" stands for.
    ResolveRefs(ctx, {go}, false);
    return go;
}

}  // namespace engine

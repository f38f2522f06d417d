// Panel clip files.
#include "platform/anim/PanelClip.h"

#include "platform/BoundedJson.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace engine {

namespace {
// Reads panel animation clips from JSON into curves, each tying one property of one part path to
// its keys, plus a list of timed events. LoadAsset fetches the text, Parse walks its clip list and
// FromJson checks and fills each clip, using this table to turn property names into enum values.
// The first error stops everything: its message travels back up to LoadAsset, which logs it, and
// no partial library is returned. The table is built on the first call and shared afterwards.
const std::map<std::string, PanelProperty>& Properties() {
    static const std::map<std::string, PanelProperty> m = {
        {"anchoredPosition.x", PanelProperty::AnchoredX}, {"anchoredPosition.y", PanelProperty::AnchoredY}, {"position.x", PanelProperty::LocalX},
        {"position.y", PanelProperty::LocalY},           {"position.z", PanelProperty::LocalZ},           {"scale", PanelProperty::Scale},
        {"scale.x", PanelProperty::ScaleX},              {"scale.y", PanelProperty::ScaleY},              {"scale.z", PanelProperty::ScaleZ},
        {"rotation.z", PanelProperty::RotationZ},        {"alpha", PanelProperty::Alpha},                 {"color.r", PanelProperty::ColorR},
        {"color.g", PanelProperty::ColorG},              {"color.b", PanelProperty::ColorB},              {"color.a", PanelProperty::ColorA},
        {"fillAmount", PanelProperty::Fill},             {"active", PanelProperty::Active},
    };
    return m;
}
}  // namespace

// Types are tested before each conversion, because there is no catch here and a mismatched get
// would throw out of the loader.
bool PanelClip::FromJson(const nlohmann::json& j, PanelClip& out, std::string& error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = "a clip needs a \"name\"";
        return false;
    }
    // Clears whatever the caller's clip held. A failure from here on leaves it partly filled, so
    // it is usable only when the result is true.
    out = PanelClip{};
    out.name = j["name"].get<std::string>();
    const bool lengthGiven = j.contains("length");
    // An explicit 0 is accepted and kept; only a missing key makes the length follow the content.
    if (lengthGiven && (!j["length"].is_number() || j["length"].get<float>() < 0)) {
        error = "clip " + out.name + ": length must be a number of seconds";
        return false;
    }
    out.length = lengthGiven ? j["length"].get<float>() : 0;
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = "clip " + out.name + ": loop must be true or false";
            return false;
        }
        out.loop = j["loop"].get<bool>();
    }
    // Latest moment used by a curve or an event. Curves lasting 0.4 and 1.2 s with an event at 1.5
    // s give a length of 1.5 when none is stated.
    float last = 0;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_object()) {
            error = "clip " + out.name + ": tracks must be an object of paths";
            return false;
        }
        // The JSON library keeps object keys sorted, so curves come out by path and then property
        // name, not in file order: "scale" precedes "scale.x".
        for (const auto& [path, props] : j["tracks"].items()) {
            if (!props.is_object()) {
                error = "clip " + out.name + ", track \"" + path + "\": expected an object of properties";
                return false;
            }
            for (const auto& [prop, keys] : props.items()) {
                auto it = Properties().find(prop);
                // An unknown name fails the clip, so a typo is reported with its track instead of
                // leaving a property silently still.
                if (it == Properties().end()) {
                    error = "clip " + out.name + ", track \"" + path + "\": unknown property " + prop;
                    return false;
                }
                Curve c{path, it->second, {}};
                std::string e;
                if (!AnimationCurve::FromJson(keys, c.curve, e)) {
                    error = "clip " + out.name + ", track \"" + path + "\", " + prop + ": " + e;
                    return false;
                }
                last = std::max(last, c.curve.duration());
                out.curves.push_back(std::move(c));
            }
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) {
            error = "clip " + out.name + ": events must be a list";
            return false;
        }
        for (const auto& e : j["events"]) {
            if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !e.contains("name") || !e["name"].is_string()) {
                error = "clip " + out.name + ": an event needs \"t\" and \"name\"";
                return false;
            }
            AnimationEvent ev;
            ev.time = e["t"].get<float>();
            ev.name = e["name"].get<std::string>();
            // The parameters are optional, and one of the wrong type is ignored, keeping the
            // field's default: "int": 2.5 is not taken, while "float": 3 is, since whole numbers
            // count as numbers.
            if (e.contains("string") && e["string"].is_string()) ev.stringParameter = e["string"].get<std::string>();
            if (e.contains("float") && e["float"].is_number()) ev.floatParameter = e["float"].get<float>();
            if (e.contains("int") && e["int"].is_number_integer()) ev.intParameter = e["int"].get<int>();
            last = std::max(last, ev.time);
            out.events.push_back(std::move(ev));
        }
        // Events may be listed in any order in the file. The stable sort keeps those with equal
        // times in the order they were written.
        std::stable_sort(out.events.begin(), out.events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // A stated length stands even if keys or events lie beyond it.
    if (!lengthGiven) out.length = last;
    return true;
}

// The first of equal names wins; null when there is none. The returned pointer shares ownership,
// so the clip outlives the library if need be.
std::shared_ptr<const PanelClip> PanelClipLibrary::Find(const std::string& name) const {
    for (const auto& c : clips)
        if (c->name == name) return c;
    return nullptr;
}

std::shared_ptr<PanelClipLibrary> PanelClipLibrary::Parse(const std::string& text, std::string& error) {
    // Text that does not parse becomes a JSON null, which fails the object test below and gets the
    // same message as a wrong layout.
    const nlohmann::json j = BoundedJson::ParseText(text).value_or(nlohmann::json());
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array()) {
        error = "expected {\"clips\": [...]}";
        return nullptr;
    }
    auto lib = std::make_shared<PanelClipLibrary>();
    for (const auto& c : j["clips"]) {
        auto clip = std::make_shared<PanelClip>();
        // One bad clip discards those already read; `error` then carries that clip's message.
        if (!PanelClip::FromJson(c, *clip, error)) return nullptr;
        lib->clips.push_back(std::move(clip));
    }
    return lib;
}

// Null for a missing file as well as for bad content; the two are told apart only in the log.
std::shared_ptr<PanelClipLibrary> PanelClipLibrary::LoadAsset(const std::string& path) {
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("panel clips not found: {}", path);
        return nullptr;
    }
    std::string error;
    auto lib = Parse(*text, error);
    if (!lib) Log::Error("panel clips {}: {}", path, error);
    return lib;
}

}  // namespace engine

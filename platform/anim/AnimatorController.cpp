// Parsing of state machine definitions.
#include "platform/BoundedJson.h"
#include "platform/anim/AnimatorController.h"

#include "platform/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

// Turns a JSON state machine into lists of parameters, states and transitions that refer to each
// other by index. A definition arrives either by resource path through LoadAsset or inline through
// the field codec, and FromJson does the parsing for both. It resolves every name as it reads, so
// a misspelt state or parameter fails the load instead of turning up during play.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The first match wins, so a second parameter of the same name cannot be reached by name.
int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Gives a complete controller, or null with the reason in `error`. Missing required keys and wrong
// value types throw inside the JSON library and end up in the catch below. Parameters and states
// must be read before the transitions, which look up both.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    try {
        if (!j.is_object()) {
            error = "a controller is an object";
            return nullptr;
        }
        for (const auto& p : j.value("parameters", nlohmann::json::array())) {
            Parameter par;
            par.name = p.at("name").get<std::string>();
            const std::string type = p.value("type", std::string("trigger"));
            if (type == "trigger") par.type = ParamType::Trigger;
            else if (type == "bool") par.type = ParamType::Bool;
            else if (type == "int") par.type = ParamType::Int;
            else if (type == "float") par.type = ParamType::Float;
            else {
                error = "parameter '" + par.name + "': unknown type '" + type + "'";
                return nullptr;
            }
            // Every type shares one float: true becomes 1, false 0, and numbers are taken as they
            // are. A string here throws and fails the load.
            if (p.contains("default")) par.defaultValue = p["default"].is_boolean() ? (p["default"].get<bool>() ? 1.0f : 0.0f) : p["default"].get<float>();
            c->parameters.push_back(std::move(par));
        }
        for (const auto& s : j.value("states", nlohmann::json::array())) {
            State st;
            st.name = s.at("name").get<std::string>();
            st.clip = s.value("clip", std::string());
            st.speed = s.value("speed", 1.0f);
            c->states.push_back(std::move(st));
        }
        // The Animator enters the default state without checking that there is one, so an empty
        // list has to be refused here.
        if (c->states.empty()) {
            error = "a controller needs at least one state";
            return nullptr;
        }
        // When the key is left out, the index stays 0 and the first state in the file is the
        // default.
        if (j.contains("defaultState")) {
            c->defaultState = c->FindState(j["defaultState"].get<std::string>());
            if (c->defaultState < 0) {
                error = "default state '" + j["defaultState"].get<std::string>() + "' is not a state";
                return nullptr;
            }
        }
        for (const auto& t : j.value("transitions", nlohmann::json::array())) {
            Transition tr;
            const std::string from = t.at("from").get<std::string>(), to = t.at("to").get<std::string>();
            // -1 means both "from any state" and "not found", so the check below tells them apart
            // by the text. A state that is itself called "Any" can be a target but not a source.
            tr.from = from == "Any" ? -1 : c->FindState(from);
            tr.to = c->FindState(to);
            if ((from != "Any" && tr.from < 0) || tr.to < 0) {
                error = "transition " + from + " -> " + to + ": unknown state";
                return nullptr;
            }
            // The key's presence is what counts: an exit time of 0 sets the flag yet holds nothing
            // back, while without the key the field's default of 1 is ignored.
            if (t.contains("exitTime")) {
                tr.hasExitTime = true;
                tr.exitTime = t["exitTime"].get<float>();
            }
            for (const auto& k : t.value("conditions", nlohmann::json::array())) {
                Condition cond;
                const std::string param = k.at("param").get<std::string>();
                cond.param = c->FindParameter(param);
                if (cond.param < 0) {
                    error = "transition " + from + " -> " + to + ": unknown parameter '" + param + "'";
                    return nullptr;
                }
                const ParamType type = c->parameters[static_cast<size_t>(cond.param)].type;
                const bool numeric = type == ParamType::Int || type == ParamType::Float;
                // The default depends on the parameter's type: a trigger "open" with no mode means
                // "is set", and a float with only "value": 3 means "equals 3". A given mode is not
                // matched against the type, so "less" on a bool compares its 0 or 1.
                const std::string mode = k.value("mode", std::string(numeric ? "equals" : "if"));
                if (mode == "if") cond.mode = Mode::If;
                else if (mode == "ifNot") cond.mode = Mode::IfNot;
                else if (mode == "equals") cond.mode = Mode::Equals;
                else if (mode == "notEqual") cond.mode = Mode::NotEqual;
                else if (mode == "greater") cond.mode = Mode::Greater;
                else if (mode == "less") cond.mode = Mode::Less;
                else {
                    error = "transition " + from + " -> " + to + ": unknown condition mode '" + mode + "'";
                    return nullptr;
                }
                // Left at 0 when not given; "if" and "ifNot" do not look at it.
                cond.value = k.value("value", 0.0f);
                tr.conditions.push_back(cond);
            }
            c->transitions.push_back(std::move(tr));
        }
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return nullptr;
    }
    return c;
}

// Null when the text is missing or does not parse, with the reason logged here because the return
// value does not carry it.
std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::string& path) {
    const auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("animator controller '{}' not found", path);
        return nullptr;
    }
    const auto j = BoundedJson::ParseText(*text);
    // Preset for the case where parsing yields nothing and FromJson, which would write its own
    // message, is not called.
    std::string error = "not JSON";
    auto c = j ? FromJson(*j, error) : nullptr;
    if (!c) Log::Error("animator controller '{}': {}", path, error);
    return c;
}

// A string is a resource path; anything else goes to FromJson, which refuses what is not an
// object. On failure `out` holds null, so a controller it had before is gone.
bool FieldCodec<AnimatorControllerRef>::Read(const nlohmann::json& j, AnimatorControllerRef& out, LoadContext&, std::string& err) {
    if (j.is_string()) {
        out.controller = Resources::Load<AnimatorController>(j.get<std::string>());
        if (!out.controller) err = "no animator controller '" + j.get<std::string>() + "'";
        return out.controller != nullptr;
    }
    out.controller = AnimatorController::FromJson(j, err);
    return out.controller != nullptr;
}

}  // namespace engine

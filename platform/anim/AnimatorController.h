// State machine definitions for the Animator: parameters, states with clips, transitions.
//
// JSON (a resource file such as content/Resources/Anim/Door.json, or written inline):
//   {"parameters": [{"name": "open", "type": "trigger"}, {"name": "speed", "type": "float", "default": 0}],
//    "defaultState": "Closed",
//    "states": [{"name": "Closed", "clip": "closed"}, {"name": "Opening", "clip": "open", "speed": 1}],
//    "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"param": "open"}]},
//                    {"from": "Opening", "to": "Open", "exitTime": 1.0},
//                    {"from": "Any", "to": "Die", "conditions": [{"param": "hp", "mode": "less", "value": 1}]}]}
// - Parameter types: "trigger", "bool", "int", "float". A trigger stays set until a transition
//   that tests it is taken (or it is reset).
// - Condition modes: "if" / "ifNot" (bool, trigger: the default), "equals", "notEqual", "greater",
//   "less" (int, float; against "value").
// - "exitTime" (normalised, 1 = the end of the state's clip) holds a transition back until the
//   clip has played that far; a transition with neither conditions nor exitTime is taken at once.
// - "Any" transitions are tried first, then those of the current state, in file order; the first
//   whose conditions all hold is taken, at most one per frame.
// - A state's "clip" names a clip of the Animator's clip set; a state without one holds the rest pose.
#pragma once

#include "platform/FieldCodec.h"
#include "platform/Resources.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnimatorController : public Asset {
public:
    enum class ParamType { Trigger, Bool, Int, Float };
    enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Trigger;
        float defaultValue = 0;
    };
    struct State {
        std::string name;
        std::string clip;
        float speed = 1;
    };
    struct Condition {
        int param = -1;  // index into parameters
        Mode mode = Mode::If;
        float value = 0;
    };
    struct Transition {
        int from = -1;  // -1: from any state
        int to = -1;
        bool hasExitTime = false;
        float exitTime = 1;
        std::vector<Condition> conditions;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int FindState(const std::string& name) const;
    int FindParameter(const std::string& name) const;

    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, std::string& error);
    static std::shared_ptr<AnimatorController> LoadAsset(const std::string& path);
};

/// A controller named by resource path ("Anim/Door") or written inline as an object.
struct AnimatorControllerRef {
    std::shared_ptr<const AnimatorController> controller;
};

template <>
struct FieldCodec<AnimatorControllerRef> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "animator controller"; }
    static bool Read(const nlohmann::json& j, AnimatorControllerRef& out, LoadContext& ctx, std::string& err);
};

}  // namespace engine

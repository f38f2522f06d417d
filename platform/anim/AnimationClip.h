// Keyframed part animation: clips of part transforms with named events, and clip library files.
//
// Clip JSON (a library file holds {"clips": [clip, ...]}; a prefab may also write a clip inline):
//   {"name": "run", "length": 0.6, "loop": true,
//    "tracks": {"Body": [{"t": 0, "pos": [0, 0, 0]}, {"t": 0.3, "pos": [0, 0.08, 0], "rot": [5, 0, 0]}],
//               "Body/ArmR": [{"t": 0, "rot": [-30, 0, 0]}, {"t": 0.3, "rot": [30, 0, 0], "scale": [1, 1, 1]}]},
//    "events": [{"t": 0.25, "name": "BaseAttackEvt", "float": 1.0, "string": "", "int": 0}]}
// - A track is named by the path of a part below the animated object ("" is the object itself)
//   and holds keys by time "t" (seconds); each key may set "pos" (metres), "rot" (Euler degrees)
//   and "scale" (factors). A channel is interpolated between the keys that set it (rotations
//   along the shorter arc) and holds its first and last value outside them.
// - Keys are offsets from the part's rest pose, so one clip fits figures of any size: the part is
//   placed at rest position + pos, rest rotation × rot, rest scale × scale.
// - An event fires when the play head passes its time; "string", "float" and "int" are optional.
// - "length" defaults to the last key or event time; "loop" to false.
#pragma once

#include "platform/Math.h"
#include "platform/Resources.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A named moment of a clip, delivered to the AnimationEventReceiver components of the object.
struct AnimationEvent {
    float time = 0;
    std::string name;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

/// Local offsets of one part over time.
struct AnimationTrack {
    template <class V>
    struct Key {
        float time;
        V value;
    };
    std::string path;
    std::vector<Key<Vector3>> position;
    std::vector<Key<Quaternion>> rotation;
    std::vector<Key<Vector3>> scale;

    Vector3 SamplePosition(float t) const;
    Quaternion SampleRotation(float t) const;
    Vector3 SampleScale(float t) const;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    /// Sorted by time.
    std::vector<AnimationEvent> events;

    /// Parses one clip; false with `error` set on a malformed clip.
    static bool FromJson(const nlohmann::json& j, AnimationClip& out, std::string& error);
    /// Sorts the events and fills a missing length from the keys and events.
    void Normalise(bool lengthGiven);
};

/// A file of reusable clips, loaded with Resources::Load<AnimationClipLibrary>("Anim/Humanoid").
class AnimationClipLibrary : public Asset {
public:
    std::vector<std::shared_ptr<const AnimationClip>> clips;

    std::shared_ptr<const AnimationClip> Find(const std::string& name) const;
    /// Reads content/Resources/<path>.json; nullptr (logged) when absent or malformed.
    static std::shared_ptr<AnimationClipLibrary> LoadAsset(const std::string& path);
    /// Parses a library text; nullptr with `error` set when malformed.
    static std::shared_ptr<AnimationClipLibrary> Parse(const std::string& text, std::string& error);
};

/// A clip a component declares: written inline, or taken from a library as "Library#clip" with
/// "from" and optionally renamed ("name"), re-timed ("length"), re-looped ("loop") or given its
/// own events ("events" replaces the library's).
struct AnimationClipEntry {
    std::shared_ptr<const AnimationClip> clip;
};

}  // namespace engine

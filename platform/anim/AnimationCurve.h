// Curves: values over time from keys with tangents (cubic Hermite), for fades, pop-ins and custom eases.
//
// How to use:
//   AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);     // a straight ramp
//   float a = c.Evaluate(0.25f);                              // 0.25
//   tw::Fade(group, 1, 0.3f)->SetEase(c.AsEase());            // a tween eased by the curve
// JSON (panel clip files, layouts): [[t, v], [t, v, inTangent, outTangent], ...] or
// [{"t": 0, "v": 0, "in": 0, "out": 2}, ...]. Keys without tangents get smooth ones (the slope
// between their neighbours; flat at the ends), and two such keys make a straight line. Before the
// first key and after the last the curve holds.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    /// Slopes (value per second) arriving at and leaving the key.
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// A smooth S from (t0, v0) to (t1, v1) (flat tangents at both ends).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// Parses keys; false with `error` set when malformed (not an array, a key without numbers,
    /// times not increasing).
    static bool FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error);

    /// The value at time t; 0 for a curve without keys.
    float Evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return mKeys; }
    int length() const { return static_cast<int>(mKeys.size()); }
    /// Adds a key in time order (a key at the same time is replaced).
    void AddKey(Keyframe k);
    /// Time of the last key (0 without keys).
    float duration() const { return mKeys.empty() ? 0 : mKeys.back().time; }
    /// The curve as an ease for tweens (time progress 0..1 to value progress).
    std::function<float(float)> AsEase() const;

private:
    std::vector<Keyframe> mKeys;
};

}  // namespace engine

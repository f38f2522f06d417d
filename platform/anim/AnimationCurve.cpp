// Hermite evaluation between keys, and the curve's JSON form.
#include "platform/anim/AnimationCurve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Holds keys sorted by time and evaluates a cubic Hermite curve through them. The sort here, the
// ordered insert in AddKey and the strict time check in FromJson all keep that order, which the
// binary search in Evaluate depends on. FromJson also works out tangents for keys that give none.
// AsEase wraps a copy of the curve as a plain function.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : mKeys(std::move(keys)) {
    std::stable_sort(mKeys.begin(), mKeys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the slope of the line, the cubic becomes that line. Equal times
    // would divide by zero, so they get a slope of 0.
    const float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) { return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

void AnimationCurve::AddKey(Keyframe k) {
    // Finds the first key not earlier than the new one: either the key to replace, if the times
    // are exactly equal, or the place to insert.
    auto it = std::lower_bound(mKeys.begin(), mKeys.end(), k.time, [](const Keyframe& a, float t) { return a.time < t; });
    if (it != mKeys.end() && it->time == k.time) *it = k;
    else mKeys.insert(it, k);
}

float AnimationCurve::Evaluate(float t) const {
    if (mKeys.empty()) return 0;
    if (t <= mKeys.front().time) return mKeys.front().value;
    if (t >= mKeys.back().time) return mKeys.back().value;
    // The checks above leave t strictly inside the key range, so hi has a key before it and is not
    // the end.
    auto hi = std::upper_bound(mKeys.begin(), mKeys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    // Weights for the two values and two tangents. Tangents are per second while s runs from 0 to
    // 1, hence the factor dt. For a line from (0, 0) to (2, 1) with slopes 0.5, t = 0.5 gives s =
    // 0.25 and 0.140625 + 0.15625 - 0.046875 = 0.25.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

std::function<float(float)> AnimationCurve::AsEase() const {
    // The function owns its copy, so it outlives this curve and does not see keys added later.
    const AnimationCurve copy = *this;
    return [copy](float t) { return copy.Evaluate(t); };
}

bool AnimationCurve::FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error) {
    if (!j.is_array() || j.empty()) {
        error = "a curve is a list of keys";
        return false;
    }
    std::vector<Keyframe> keys;
    std::vector<bool> tangents;
    for (const auto& k : j) {
        Keyframe f;
        bool hasTangents = false;
        if (k.is_array() && (k.size() == 2 || k.size() == 4) && std::all_of(k.begin(), k.end(), [](const nlohmann::json& x) { return x.is_number(); })) {
            f.time = k[0].get<float>();
            f.value = k[1].get<float>();
            if (k.size() == 4) {
                f.inTangent = k[2].get<float>();
                f.outTangent = k[3].get<float>();
                hasTangents = true;
            }
        } else if (k.is_object() && k.contains("t") && k["t"].is_number() && k.contains("v") && k["v"].is_number()) {
            f.time = k["t"].get<float>();
            f.value = k["v"].get<float>();
            if (k.contains("in") || k.contains("out")) {
                // If only one tangent is given, the other counts as 0 and the key is not smoothed
                // below.
                const auto in = k.value("in", nlohmann::json(0)), o = k.value("out", nlohmann::json(0));
                if (!in.is_number() || !o.is_number()) {
                    error = "a key's tangents must be numbers";
                    return false;
                }
                f.inTangent = in.get<float>();
                f.outTangent = o.get<float>();
                hasTangents = true;
            }
        } else {
            error = "a key is [time, value], [time, value, in, out] or {\"t\", \"v\", \"in\", \"out\"}";
            return false;
        }
        if (!std::isfinite(f.time) || !std::isfinite(f.value) || !std::isfinite(f.inTangent) || !std::isfinite(f.outTangent)) {
            error = "a key holds a number that is not finite";
            return false;
        }
        // Unlike the constructor, this rejects unsorted keys. Strictly rising times also keep the
        // slope divisions below from dividing by zero.
        if (!keys.empty() && f.time <= keys.back().time) {
            error = "key times must increase";
            return false;
        }
        keys.push_back(f);
        tangents.push_back(hasTangents);
    }
    // Smooth tangents where none were given.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (tangents[i]) continue;
        // An inner key takes the slope between its neighbours: for (0, 0), (1, 2), (4, 4) the
        // middle one gets 4 / 4 = 1. End keys stay flat, except that with just two keys the slope
        // of the line joining them is used.
        float slope = 0;
        if (i > 0 && i + 1 < keys.size()) slope = (keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time);
        else if (keys.size() == 2) slope = (keys[1].value - keys[0].value) / (keys[1].time - keys[0].time);
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    // Assigned only once all keys have passed, so a failed parse leaves out unchanged.
    out = AnimationCurve(std::move(keys));
    return true;
}

}  // namespace engine

// Clip parsing, channel sampling and the library asset.
#include "platform/BoundedJson.h"
#include "platform/anim/AnimationClip.h"

#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

namespace {

// Turns clip JSON into sorted key lists and samples them. A library loads through LoadAsset, which
// hands the text to Parse, which calls FromJson for each clip; the first error ends the whole load
// and travels back up as a message. FromJson splits keys into position, rotation and scale
// channels, sorts them by time and lets Normalise order the events and fill in a missing length.
// The Sample methods share one search that relies on this order: it holds the end values outside
// the keys and blends the two neighbours between them.
template <class V, class Lerp>
V SampleKeys(const std::vector<AnimationTrack::Key<V>>& keys, float t, const V& none, Lerp lerp) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. The two checks above put t strictly between the first and
    // last key, so both this key and the one before it exist. For keys at 0 and 0.3 and t = 0.1
    // the blend factor is 0.1 / 0.3, about one third.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const auto& k) { return x < k.time; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const float span = b.time - a.time;
    return lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 1.0f);
}

// Takes exactly three numbers. Elements are written as they are read, so v may be partly changed
// when this returns false.
bool ReadVec3(const nlohmann::json& j, Vector3& v) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        v[static_cast<int>(i)] = j[i].get<float>();
    }
    return true;
}

// Only the name is required and checked by hand. An optional field of the wrong type makes value()
// throw, which the handler in FromJson turns into an error message.
bool ReadEvent(const nlohmann::json& e, AnimationEvent& ev, std::string& error) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
        error = "an event needs a \"name\"";
        return false;
    }
    ev.name = e["name"].get<std::string>();
    ev.time = e.value("t", 0.0f);
    ev.stringParameter = e.value("string", std::string());
    ev.floatParameter = e.value("float", 0.0f);
    ev.intParameter = e.value("int", 0);
    return true;
}

}  // namespace

// Without keys the offset is zero, which leaves the part at its rest position.
Vector3 AnimationTrack::SamplePosition(float t) const {
    return SampleKeys(position, t, Vec3::zero, [](const Vector3& a, const Vector3& b, float u) { return glm::mix(a, b, u); });
}
// Blends with slerp, which takes the shorter way round; without keys the identity leaves the rest
// rotation unchanged.
Quaternion AnimationTrack::SampleRotation(float t) const {
    return SampleKeys(rotation, t, Quat::Identity(), [](const Quaternion& a, const Quaternion& b, float u) { return glm::slerp(a, b, u); });
}
// The fallback is one, not zero, because the result multiplies the rest scale.
Vector3 AnimationTrack::SampleScale(float t) const {
    return SampleKeys(scale, t, Vec3::one, [](const Vector3& a, const Vector3& b, float u) { return glm::mix(a, b, u); });
}

bool AnimationClip::FromJson(const nlohmann::json& j, AnimationClip& out, std::string& error) {
    try {
        if (!j.is_object()) {
            error = "a clip is an object";
            return false;
        }
        // Clears anything left in a reused clip. From here on a failure leaves out partly filled,
        // so callers should use it only when true is returned.
        out = AnimationClip{};
        out.name = j.value("name", std::string());
        if (out.name.empty()) {
            error = "a clip needs a \"name\"";
            return false;
        }
        out.loop = j.value("loop", false);
        // Records whether the field is present, not its value, so an explicit length of 0 is kept
        // and not replaced by the last key time.
        const bool lengthGiven = j.contains("length");
        out.length = j.value("length", 0.0f);
        if (out.length < 0) {
            error = "clip '" + out.name + "': negative length";
            return false;
        }
        if (j.contains("tracks")) {
            const auto& tr = j["tracks"];
            if (!tr.is_object()) {
                error = "clip '" + out.name + "': \"tracks\" maps part paths to key lists";
                return false;
            }
            for (const auto& [path, keys] : tr.items()) {
                if (!keys.is_array()) {
                    error = "clip '" + out.name + "', track '" + path + "': expected a list of keys";
                    return false;
                }
                AnimationTrack track;
                track.path = path;
                for (const auto& k : keys) {
                    if (!k.is_object() || !k.contains("t") || !k["t"].is_number()) {
                        error = "clip '" + out.name + "', track '" + path + "': every key needs a time \"t\"";
                        return false;
                    }
                    const float t = k["t"].get<float>();
                    Vector3 v;
                    // Each channel gets a key only where the JSON sets it. A key with just "pos"
                    // does not pin rotation or scale, which go on blending between their own keys.
                    if (k.contains("pos")) {
                        // The comma expression stores the message first and then returns false.
                        if (!ReadVec3(k["pos"], v)) return error = "clip '" + out.name + "', track '" + path + "': \"pos\" is [x, y, z]", false;
                        track.position.push_back({t, v});
                    }
                    if (k.contains("rot")) {
                        if (!ReadVec3(k["rot"], v)) return error = "clip '" + out.name + "', track '" + path + "': \"rot\" is [x, y, z] degrees", false;
                        // Angles become quaternions at load, so full turns are lost: keys at 0 and
                        // 270 degrees about one axis turn 90 degrees the other way. A longer turn
                        // needs keys in between.
                        track.rotation.push_back({t, Quat::Euler(v)});
                    }
                    if (k.contains("scale")) {
                        if (!ReadVec3(k["scale"], v)) return error = "clip '" + out.name + "', track '" + path + "': \"scale\" is [x, y, z]", false;
                        track.scale.push_back({t, v});
                    }
                }
                // Keys may be listed in any order. The sort is stable, so keys with equal times
                // keep their order in the file.
                auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
                std::stable_sort(track.position.begin(), track.position.end(), byTime);
                std::stable_sort(track.rotation.begin(), track.rotation.end(), byTime);
                std::stable_sort(track.scale.begin(), track.scale.end(), byTime);
                out.tracks.push_back(std::move(track));
            }
        }
        if (j.contains("events")) {
            if (!j["events"].is_array()) {
                error = "clip '" + out.name + "': \"events\" is a list";
                return false;
            }
            for (const auto& e : j["events"]) {
                AnimationEvent ev;
                // ReadEvent does not know the clip, so its name is put in front of the message
                // here.
                if (!ReadEvent(e, ev, error)) return error = "clip '" + out.name + "': " + error, false;
                out.events.push_back(std::move(ev));
            }
        }
        out.Normalise(lengthGiven);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Reached when a field has the wrong type, such as text for "loop"; the JSON library
        // throws and the caller still gets false with a message.
        error = "clip '" + out.name + "': " + e.what();
        return false;
    }
}

// Reads only the last key of each channel, so the channels must already be sorted by time. With a
// last key at 0.3 and an event at 0.5, a missing length becomes 0.5, which keeps the event inside
// the clip.
void AnimationClip::Normalise(bool lengthGiven) {
    std::stable_sort(events.begin(), events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    if (lengthGiven) return;
    float end = 0;
    for (const auto& t : tracks) {
        if (!t.position.empty()) end = std::max(end, t.position.back().time);
        if (!t.rotation.empty()) end = std::max(end, t.rotation.back().time);
        if (!t.scale.empty()) end = std::max(end, t.scale.back().time);
    }
    for (const auto& e : events) end = std::max(end, e.time);
    length = end;
}

// Returns the first match when names repeat. The result shares ownership, so the clip can outlive
// its library.
std::shared_ptr<const AnimationClip> AnimationClipLibrary::Find(const std::string& name) const {
    for (const auto& c : clips)
        if (c->name == name) return c;
    return nullptr;
}

std::shared_ptr<AnimationClipLibrary> AnimationClipLibrary::Parse(const std::string& text, std::string& error) {
    // Text that cannot be parsed becomes a null value, which fails the shape check below and gives
    // the same error as a wrong layout.
    const nlohmann::json j = BoundedJson::ParseText(text).value_or(nlohmann::json());
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array()) {
        error = "expected {\"clips\": [...]}";
        return nullptr;
    }
    auto lib = std::make_shared<AnimationClipLibrary>();
    for (const auto& c : j["clips"]) {
        auto clip = std::make_shared<AnimationClip>();
        // One malformed clip rejects the whole library, so a caller never gets a partial one.
        if (!AnimationClip::FromJson(c, *clip, error)) return nullptr;
        lib->clips.push_back(std::move(clip));
    }
    return lib;
}

std::shared_ptr<AnimationClipLibrary> AnimationClipLibrary::LoadAsset(const std::string& path) {
    const auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("animation clips '{}' not found", path);
        return nullptr;
    }
    std::string error;
    auto lib = Parse(*text, error);
    if (!lib) Log::Error("animation clips '{}': {}", path, error);
    return lib;
}

}  // namespace engine

// Shared base of the clip players: the clip set a component declares, the play head, posing the
// parts and firing events.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldCodec.h"
#include "platform/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// An inline clip object, or {"from": "Anim/Humanoid#run", "name": ..., "length": ..., "loop": ...,
/// "events": [...]} taking a library clip and changing what is given.
template <>
struct FieldCodec<AnimationClipEntry> {
    static constexpr bool kIsReference = false;
    static const char* TypeName() { return "animation clip"; }
    static bool Read(const nlohmann::json& j, AnimationClipEntry& out, LoadContext& ctx, std::string& err);
};

/// Clips available to a player: every clip of `library` (named `prefix` + its name), then the
/// `clips` entries (which win on equal names). Tracks are resolved below the `root` part.
class AnimationPlayback : public Behaviour {
public:
    AnimationPlayback() = default;

    std::string library;
    std::string prefix;
    std::vector<AnimationClipEntry> clips;
    /// Path of the part the track paths start from ("" is this object).
    std::string root;
    /// Playback rate (1 normal, 0 frozen; negative counts as 0).
    float speed = 1.0f;

    std::shared_ptr<const AnimationClip> FindClip(const std::string& name) const;
    bool HasClip(const std::string& name) const { return FindClip(name) != nullptr; }
    /// Seconds of a clip, 0 when it does not exist.
    float GetClipLength(const std::string& name) const;
    /// Names of every available clip.
    std::vector<std::string> ClipNames() const;

    /// Whether playing clips pose the parts as they advance (on by default). A run that draws
    /// nothing turns it off: play heads, loops and events go on exactly as before, and the parts
    /// stay where the clip's start put them.
    static void SetPosing(bool on) { sPosing = on; }
    static bool posing() { return sPosing; }

protected:
    template <class T>
    static void AddClipFields(FieldList<T>& f) {
        f.Add("library", &AnimationPlayback::library, "resource path of a clip library, e.g. Anim/Humanoid");
        f.Add("prefix", &AnimationPlayback::prefix, "put before the names of the library's clips");
        f.Add("clips", &AnimationPlayback::clips, "clips of this object: inline, or from a library");
        f.Add("root", &AnimationPlayback::root, "path of the part the tracks start from");
        f.Add("speed", &AnimationPlayback::speed, "playback rate");
    }

    /// Puts every posed part back at rest and starts `clip`, known here as `name`, at time 0 (posed at once).
    void StartClip(const std::string& name, std::shared_ptr<const AnimationClip> clip);
    /// Moves the play head by dt seconds of clip time, firing each event passed exactly once per
    /// pass (at most kMaxPassesPerStep passes per call), then poses the parts.
    void AdvanceClip(float dt);
    /// Puts every posed part back at rest and drops the clip.
    void StopClip();

    static constexpr int kMaxPassesPerStep = 8;

    std::shared_ptr<const AnimationClip> mClip;
    std::string mClipName;  // the name it was played by (library clips carry the prefix)
    float mTime = 0;       // within the current pass
    int mPasses = 0;       // completed passes of a looping clip
    bool mFinished = false;
    uint64_t mSerial = 0;  // moves on with every StartClip, so an event handler may switch clips

private:
    struct Part {
        std::string path;
        Ref<GameObject> go;
        Vector3 pos{0};
        Quaternion rot{1, 0, 0, 0};
        Vector3 scale{1};
    };
    void EnsureClips() const;
    Part* Bind(const std::string& path);
    void Pose();
    void Fire(const AnimationEvent& e);

    static inline bool sPosing = true;
    mutable std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> mClipMap;
    mutable bool mClipsReady = false;
    std::vector<Part> mParts;
};

}  // namespace engine

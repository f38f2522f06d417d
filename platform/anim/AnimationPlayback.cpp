// Clip set resolution, the play head and posing.
#include "platform/anim/AnimationPlayback.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/anim/AnimationEventReceiver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Turns declared clips into a map by name and plays one of them at a time on the parts below the
// root. A clip entry is read here, the map is filled on the first lookup, and a derived player
// then calls StartClip once and AdvanceClip for each step. Bind records a part's transform the
// first time a track needs it; Pose applies samples on top of that rest pose and StopClip puts it
// back. Event handlers run in the middle of a step and may start another clip, which mSerial
// reveals.
bool FieldCodec<AnimationClipEntry>::Read(const nlohmann::json& j, AnimationClipEntry& out, LoadContext&, std::string& err) {
    if (!j.is_object()) {
        err = "a clip is an object";
        return false;
    }
    if (!j.contains("from")) {
        auto clip = std::make_shared<AnimationClip>();
        if (!AnimationClip::FromJson(j, *clip, err)) return false;
        out.clip = std::move(clip);
        return true;
    }
    if (!j["from"].is_string()) {
        err = "\"from\" is \"Library#clip\"";
        return false;
    }
    const std::string from = j["from"].get<std::string>();
    const auto hash = from.find('#');
    if (hash == std::string::npos) {
        err = "\"from\" is \"Library#clip\", got \"" + from + "\"";
        return false;
    }
    const auto lib = Resources::Load<AnimationClipLibrary>(from.substr(0, hash));
    const auto base = lib ? lib->Find(from.substr(hash + 1)) : nullptr;
    if (!base) {
        err = "no clip \"" + from + "\"";
        return false;
    }
    try {
        // A private copy, so the changes below leave the library's clip as it is for its other
        // users.
        auto clip = std::make_shared<AnimationClip>(*base);
        clip->name = j.value("name", base->name);
        clip->loop = j.value("loop", base->loop);
        if (j.contains("length")) {
            // A new length re-times the keys and events proportionally.
            const float len = j["length"].get<float>();
            if (len < 0) {
                err = "negative length";
                return false;
            }
            // Going from 2 s to 1 s gives k = 0.5, and a key at 1.5 s moves to 0.75 s. A base of
            // length 0 has no proportions to keep, so everything lands at time 0.
            const float k = base->length > 0 ? len / base->length : 0.0f;
            for (auto& t : clip->tracks) {
                for (auto& key : t.position) key.time *= k;
                for (auto& key : t.rotation) key.time *= k;
                for (auto& key : t.scale) key.time *= k;
            }
            for (auto& e : clip->events) e.time *= k;
            clip->length = len;
        }
        // Given events replace the inherited ones. They are read after the re-timing, so their
        // times count in seconds of the new length and are not scaled.
        if (j.contains("events")) {
            nlohmann::json tmp = {{"name", clip->name}, {"events", j["events"]}};
            AnimationClip evClip;
            if (!AnimationClip::FromJson(tmp, evClip, err)) return false;
            clip->events = std::move(evClip.events);
        }
        clip->Normalise(true);
        out.clip = std::move(clip);
    } catch (const nlohmann::json::exception& e) {
        err = e.what();
        return false;
    }
    return true;
}

void AnimationPlayback::EnsureClips() const {
    if (mClipsReady) return;
    // Set before loading, so a library that fails to load is not tried again, and later changes to
    // the clip fields have no effect on the map.
    mClipsReady = true;
    if (!library.empty())
        if (const auto lib = Resources::Load<AnimationClipLibrary>(library))
            for (const auto& c : lib->clips) mClipMap[prefix + c->name] = c;
    // Written after the library so that these overwrite it. They get no prefix: with prefix "a_",
    // replacing the library's "run" takes an entry named "a_run".
    for (const auto& e : clips)
        if (e.clip) mClipMap[e.clip->name] = e.clip;
}

std::shared_ptr<const AnimationClip> AnimationPlayback::FindClip(const std::string& name) const {
    EnsureClips();
    auto it = mClipMap.find(name);
    return it == mClipMap.end() ? nullptr : it->second;
}

float AnimationPlayback::GetClipLength(const std::string& name) const {
    const auto c = FindClip(name);
    return c ? c->length : 0.0f;
}

std::vector<std::string> AnimationPlayback::ClipNames() const {
    EnsureClips();
    std::vector<std::string> out;
    for (const auto& [n, c] : mClipMap) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

// Finds or creates the record of a part; null when the path leads nowhere. The rest pose is taken
// at the first binding, before this player has moved the part. The pointer is into mParts, so a
// later Bind that adds a part can invalidate it.
AnimationPlayback::Part* AnimationPlayback::Bind(const std::string& path) {
    for (auto& p : mParts)
        if (p.path == path) return p.go ? &p : nullptr;
    Part part;
    part.path = path;
    Transform* base = root.empty() ? &transform() : transform().Find(root);
    Transform* t = base ? (path.empty() ? base : base->Find(path)) : nullptr;
    if (t) {
        part.go = t->gameObject();
        part.pos = t->localPosition();
        part.rot = t->localRotation();
        part.scale = t->localScale();
    }
    mParts.push_back(part);  // a missing part is remembered as missing (a horse has no arms)
    return t ? &mParts.back() : nullptr;
}

// The old clip's parts must return to rest before the new one poses, or parts the new clip does
// not animate would keep the old pose. A null clip leaves the object at rest with an empty clip
// name.
void AnimationPlayback::StartClip(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
    StopClip();
    mClip = std::move(clip);
    mClipName = mClip ? name : std::string();
    ++mSerial;
    if (mClip) Pose();
}

void AnimationPlayback::StopClip() {
    for (auto& p : mParts) {
        if (GameObject* go = p.go.Get()) {
            Transform& t = go->transform();
            t.setLocalPosition(p.pos);
            t.setLocalRotation(p.rot);
            t.setLocalScale(p.scale);
        }
    }
    mClip.reset();
    mClipName.clear();
    mTime = 0;
    mPasses = 0;
    mFinished = false;
}

// Reaches the enabled receivers in component order; disabled ones are passed over.
void AnimationPlayback::Fire(const AnimationEvent& e) {
    for (const auto& c : gameObject()->components())
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get()); r && c->enabled()) r->OnAnimationEvent(e);
}

void AnimationPlayback::AdvanceClip(float dt) {
    // Written as !(dt > 0) so that NaN is turned away along with zero and negative steps.
    if (!mClip || mFinished || !(dt > 0)) return;
    const auto clip = mClip;  // kept alive while handlers run
    const uint64_t serial = mSerial;
    const float len = clip->length;
    const bool loop = clip->loop && len > 0;
    // Fires the events in [from, to) — or [from, to] when `closed` — while this clip still plays.
    auto fireRange = [&](float from, float to, bool closed) {
        for (const auto& e : clip->events) {
            if (e.time < from) continue;
            // Stopping at the first later event relies on the events being sorted by time.
            if (e.time > to || (!closed && e.time == to)) break;
            Fire(e);
            if (mSerial != serial) return false;
        }
        return true;
    };
    float left = dt;
    int passes = 0;
    while (left > 0) {
        const float end = mTime + left;
        if (end < len) {
            // The end stays open because the next step starts there: stepping 0.2 to 0.3, an event
            // at 0.3 waits for that step. After a clip switch mTime belongs to the new clip and
            // must not be written.
            if (!fireRange(mTime, end, false)) return;
            mTime = end;
            break;
        }
        // Closed at the clip's end, since the next pass restarts at 0 and would miss an event at
        // exactly len. With len 1, a looping step of 0.3 from 0.9 fires [0.9, 1], then [0, 0.2).
        if (!fireRange(mTime, len, true)) return;
        if (!loop) {
            mTime = len;
            mFinished = true;
            break;
        }
        left = end - len;
        mTime = 0;
        ++mPasses;
        if (++passes >= kMaxPassesPerStep) {
            // A very long frame: keep the phase, skip the events of the passes beyond the cap.
            const int skipped = static_cast<int>(left / len);
            mPasses += skipped;
            mTime = std::fmod(left, len);
            fireRange(0, mTime, false);
            if (mSerial != serial) return;
            break;
        }
    }
    if (sPosing) Pose();
}

// Samples are offsets from the rest pose, not from the current one, so repeated calls do not add
// up: rest x 2 with sample 0.5 gives 2.5 each time. Channels without keys are left alone.
void AnimationPlayback::Pose() {
    if (!mClip) return;
    for (const auto& track : mClip->tracks) {
        Part* p = Bind(track.path);
        if (!p) continue;
        Transform& t = p->go->transform();
        if (!track.position.empty()) t.setLocalPosition(p->pos + track.SamplePosition(mTime));
        if (!track.rotation.empty()) t.setLocalRotation(p->rot * track.SampleRotation(mTime));
        if (!track.scale.empty()) t.setLocalScale(p->scale * track.SampleScale(mTime));
    }
}

}  // namespace engine

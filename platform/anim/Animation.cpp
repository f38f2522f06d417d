// Playing panel clips: the play head, events passed on the way, and the values written to the objects.
#include "platform/anim/Animation.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace engine {

// Plays panel clips on an object and the parts below it. Clips are kept one per name, and a lookup
// by name first makes sure the listed sources have been loaded. Play selects a clip and writes its
// start values; after that Update moves the play head, fires the events it passes and has Apply
// write the curve values to the parts. Sample goes straight to Apply and leaves the play head
// alone.
bool Animation::AddClips(const std::string& source) {
    const auto colon = source.find(':');
    auto lib = Resources::Load<PanelClipLibrary>(source.substr(0, colon));
    if (!lib) return false;
    if (colon == std::string::npos) {
        for (const auto& c : lib->clips) AddClip(c);
        return !lib->clips.empty();
    }
    auto clip = lib->Find(source.substr(colon + 1));
    if (!clip) {
        Log::Error("panel clip {} not in {}", source.substr(colon + 1), source.substr(0, colon));
        return false;
    }
    AddClip(clip);
    return true;
}

// Names stay unique: a clip with a known name takes the old one's slot. If the old one is playing,
// mCurrent still owns it, so it runs on until the next Play.
void Animation::AddClip(std::shared_ptr<const PanelClip> clip) {
    if (!clip) return;
    for (auto& c : mClips)
        if (c->name == clip->name) {
            c = std::move(clip);
            return;
        }
    mClips.push_back(std::move(clip));
}

void Animation::LoadSources() {
    if (mLoaded) return;
    // Set before loading, so a source that fails is not tried again on each lookup.
    mLoaded = true;
    for (const auto& s : clipSources) AddClips(s);
}

const PanelClip* Animation::Find(const std::string& name) const {
    // Loading on demand lets HasClip, GetClipLength and Play work before Awake has run. The cast
    // is needed because those queries are const.
    const_cast<Animation*>(this)->LoadSources();
    for (const auto& c : mClips)
        if (c->name == name) return c.get();
    return nullptr;
}

bool Animation::HasClip(const std::string& name) const { return Find(name) != nullptr; }

float Animation::GetClipLength(const std::string& name) const {
    const PanelClip* c = Find(name);
    return c ? c->length : 0.0f;
}

bool Animation::Play(const std::string& nameIn) {
    const std::string& name = nameIn.empty() ? defaultClip : nameIn;
    const PanelClip* c = Find(name);
    if (!c) return false;
    // Find returns a bare pointer; this picks up the shared owner of the same clip, so it stays
    // alive while it plays.
    for (const auto& p : mClips)
        if (p.get() == c) mCurrent = p;
    mTime = 0;
    mPlaying = true;
    // The start values show at once instead of at the next Update. Events at time 0 have to fire
    // here too, because the windows in Update leave out their own start.
    Apply(*c, 0);
    // Events at the very start fire now.
    for (const auto& e : c->events)
        if (e.time <= 0) onEvent.Invoke(e);
    return true;
}

// Keeps mCurrent and mTime, so currentClip still names the clip, and does not invoke onClipEnd. A
// later Play starts over from 0.
void Animation::Stop() { mPlaying = false; }

bool Animation::IsPlaying(const std::string& name) const { return mPlaying && mCurrent && (name.empty() || mCurrent->name == name); }

const std::string& Animation::currentClip() const {
    // The return type is a reference, so the empty result needs a string that outlives the call.
    static const std::string none;
    return mCurrent ? mCurrent->name : none;
}

void Animation::Sample(const std::string& name, float t) {
    if (const PanelClip* c = Find(name)) Apply(*c, t);
}

void Animation::Awake() { LoadSources(); }

void Animation::Start() {
    if (playAutomatically) Play();
}

void Animation::Update() {
    if (!mPlaying || !mCurrent) return;
    const std::shared_ptr<const PanelClip> clip = mCurrent;  // a listener may play another clip
    const float dt = realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float from = mTime;
    float to = mTime + dt;
    const float len = clip->length;
    // The window leaves out a and includes b, so an event on the border of two frames fires once:
    // in the frame that ends there, not in the one that starts there.
    auto fire = [&](float a, float b) {
        for (const auto& e : clip->events)
            if (e.time > a && e.time <= b) onEvent.Invoke(e);
    };
    if (len <= 0) {
        Apply(*clip, 0);
        // Cleared before the listeners run, so one that calls Play from onClipEnd is not stopped
        // again.
        mPlaying = false;
        onClipEnd.Invoke(clip->name);
        return;
    }
    if (clip->loop) {
        fire(from, std::min(to, len));
        // One pass per round completed, so a long frame skips no events. With length 0.6, head 0.5
        // and a step of 0.3, the first call covers 0.5 to 0.6, then the head wraps to 0.2 and
        // events from 0 to 0.2 fire. The start of -1 lets events at time 0 fire in each new round.
        while (to >= len) {
            to -= len;
            fire(-1.0f, std::min(to, len));  // events of the next round, from its start
        }
        mTime = to;
        Apply(*clip, mTime);
        return;
    }
    if (to >= len) {
        fire(from, len);
        mTime = len;
        Apply(*clip, len);
        if (mCurrent == clip) mPlaying = false;
        onClipEnd.Invoke(clip->name);
        return;
    }
    fire(from, to);
    mTime = to;
    Apply(*clip, mTime);
}

// Curves are written in list order, so when two set the same value the later one wins.
void Animation::Apply(const PanelClip& clip, float t) {
    for (const auto& c : clip.curves) {
        Transform* tr = c.path.empty() ? &transform() : transform().Find(c.path);
        // A path with no matching part is skipped, so one clip can serve panels that lack some of
        // its parts.
        if (!tr) continue;
        GameObject* go = tr->gameObject();
        const float v = c.curve.Evaluate(t);
        switch (c.property) {
            case PanelProperty::AnchoredX:
            case PanelProperty::AnchoredY: {
                const int axis = c.property == PanelProperty::AnchoredX ? 0 : 1;
                if (auto* rt = go->GetComponent<RectTransform>()) {
                    // Only one axis is replaced, so separate X and Y curves can drive the same
                    // part. Parts without a RectTransform use the local position instead.
                    Vector2 p = rt->anchoredPosition();
                    p[axis] = v;
                    rt->setAnchoredPosition(p);
                } else {
                    Vector3 p = tr->localPosition();
                    p[axis] = v;
                    tr->setLocalPosition(p);
                }
                break;
            }
            case PanelProperty::LocalX:
            case PanelProperty::LocalY:
            case PanelProperty::LocalZ: {
                Vector3 p = tr->localPosition();
                // The axis is the distance from LocalX, so the X, Y and Z enumerators must stay
                // consecutive and in that order; the scale and colour cases depend on the same
                // thing.
                p[static_cast<int>(c.property) - static_cast<int>(PanelProperty::LocalX)] = v;
                tr->setLocalPosition(p);
                break;
            }
            case PanelProperty::Scale: tr->setLocalScale({v, v, v}); break;
            case PanelProperty::ScaleX:
            case PanelProperty::ScaleY:
            case PanelProperty::ScaleZ: {
                Vector3 s = tr->localScale();
                s[static_cast<int>(c.property) - static_cast<int>(PanelProperty::ScaleX)] = v;
                tr->setLocalScale(s);
                break;
            }
            case PanelProperty::RotationZ: {
                Vector3 e = tr->localEulerAngles();
                e.z = v;
                tr->setLocalEulerAngles(e);
                break;
            }
            case PanelProperty::Alpha:
                // A CanvasGroup takes precedence; the Graphic's own alpha is written only when
                // there is no group.
                if (auto* g = go->GetComponent<CanvasGroup>()) g->alpha = v;
                else if (auto* gr = go->GetComponent<Graphic>()) gr->color.a = v;
                break;
            case PanelProperty::ColorR:
            case PanelProperty::ColorG:
            case PanelProperty::ColorB:
            case PanelProperty::ColorA:
                if (auto* gr = go->GetComponent<Graphic>()) {
                    float* ch[4] = {&gr->color.r, &gr->color.g, &gr->color.b, &gr->color.a};
                    *ch[static_cast<int>(c.property) - static_cast<int>(PanelProperty::ColorR)] = v;
                }
                break;
            case PanelProperty::Fill:
                if (auto* img = go->GetComponent<Image>()) img->fillAmount = v;
                break;
            case PanelProperty::Active:
                // Above 0.5 means active, so a ramp from 0 to 1 switches the part on just past its
                // middle. The object that holds this component is left out, so a clip cannot
                // switch off its own player.
                if (go != gameObject()) go->SetActive(v > 0.5f);
                break;
        }
    }
}

}  // namespace engine

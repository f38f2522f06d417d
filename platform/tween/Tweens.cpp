// The shortcuts: each reads and writes its property through a weak reference to the object.
#include "platform/tween/Tweens.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace engine::tw {

namespace {

// A weak handle to the animated object: a transform lives as long as its game object.
template <class O>
struct Handle {
    Ref<O> ref;
    explicit Handle(O* o) : ref(o) {}
    O* Get() const { return ref.Get(); }
    Object* target() const { return ref.Get(); }
};
// Transforms are tracked through their game object's Ref, and the transform is looked up again on
// each access. A null transform gives an empty handle, for which Get and target return null.
template <>
struct Handle<Transform> {
    Ref<GameObject> ref;
    explicit Handle(Transform* t) : ref(t ? t->gameObject() : nullptr) {}
    Transform* Get() const { return ref ? &ref->transform() : nullptr; }
    Object* target() const { return ref.Get(); }
};

// Builds, targets and queues the tween behind each property shortcut. The two wrappers capture the
// weak handle by value instead of the raw pointer, so a tween that outlives its object reads T{}
// and writes nothing. `get` runs once in Startup, and `set` runs with each interpolated value.
template <class T, class O>
TweenPtr Make(O* obj, std::function<T(O&)> get, std::function<void(O&, const T&)> set, T end, float seconds, bool relative,
              std::function<void(T&, T&)> fixup = nullptr) {
    Handle<O> h(obj);
    auto t = std::make_shared<Tweener<T>>(
        [h, get] {
            O* o = h.Get();
            return o ? get(*o) : T{};
        },
        [h, set](const T& v) {
            if (O* o = h.Get()) set(*o, v);
        },
        end, seconds, relative);
    // The fixup and the target are set before the tween is queued, so both are in place when
    // Startup runs and when the manager searches by target.
    if (fixup) t->SetStartupFixup(std::move(fixup));
    t->SetTarget(h.target());
    TweenManager::Add(t);
    return t;
}

// Brings an angle into [-180, 180). For -340: adding 180 gives -160, fmod keeps it, adding 360
// gives 200, and the result is 20. Exactly 180 becomes -180, so a half turn goes the negative way.
float Wrap180(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    // fmod keeps the sign of its first argument, so negative remainders are moved up into [0,
    // 360).
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}
// Each axis goes the short way from the start.
void ShortWay(Vector3& start, Vector3& end) {
    // The end is rewritten relative to the start and may leave the 0..360 range: from 350 to 10
    // the end becomes 370, a turn of 20 degrees and not one of -340.
    for (int i = 0; i < 3; ++i) end[i] = start[i] + Wrap180(end[i] - start[i]);
}

// UTF-8 units of a text, a rich-text tag "<...>" counting as one.
std::vector<std::string> Units(const std::string& s) {
    // Joining the units in order gives back the input exactly. For example, "a<b>c" becomes "a",
    // "<b>" and "c". Type relies on this to mix units of two texts without cutting a character or
    // a tag in half.
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        if (s[i] == '<') {
            const size_t close = s.find('>', i);
            // A '<' with no '>' after it keeps n = 1 and is treated as an ordinary letter.
            if (close != std::string::npos) n = close - i + 1;
        } else {
            const auto c = static_cast<unsigned char>(s[i]);
            // The lead byte tells how many bytes the character has. ASCII and stray continuation
            // bytes (below 0xC0) count as one, so the loop moves forward on malformed text too.
            n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        }
        // A character cut off at the end of the string yields just the bytes that remain.
        n = std::min(n, s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

TweenPtr Move(Transform* t, Vector3 to, float s) {
    return Make<Vector3, Transform>(t, [](Transform& x) { return x.position(); }, [](Transform& x, const Vector3& v) { x.setPosition(v); }, to, s, false);
}
TweenPtr MoveBy(Transform* t, Vector3 by, float s) {
    // With the relative flag the end is worked out in Startup as start plus `by`, so it counts
    // from the position at the tween's start, not from the one at this call.
    return Make<Vector3, Transform>(t, [](Transform& x) { return x.position(); }, [](Transform& x, const Vector3& v) { x.setPosition(v); }, by, s, true);
}
TweenPtr MoveX(Transform* t, float to, float s) {
    // Only X is interpolated. Y and Z are read again at each write, so another tween or game code
    // can move those axes at the same time; MoveY and the local versions work the same way.
    return Make<float, Transform>(t, [](Transform& x) { return x.position().x; },
                                  [](Transform& x, const float& v) { x.setPosition({v, x.position().y, x.position().z}); }, to, s, false);
}
TweenPtr MoveY(Transform* t, float to, float s) {
    return Make<float, Transform>(t, [](Transform& x) { return x.position().y; },
                                  [](Transform& x, const float& v) { x.setPosition({x.position().x, v, x.position().z}); }, to, s, false);
}
TweenPtr LocalMove(Transform* t, Vector3 to, float s) {
    return Make<Vector3, Transform>(t, [](Transform& x) { return x.localPosition(); }, [](Transform& x, const Vector3& v) { x.setLocalPosition(v); }, to, s, false);
}
TweenPtr LocalMoveBy(Transform* t, Vector3 by, float s) {
    return Make<Vector3, Transform>(t, [](Transform& x) { return x.localPosition(); }, [](Transform& x, const Vector3& v) { x.setLocalPosition(v); }, by, s, true);
}
TweenPtr LocalMoveX(Transform* t, float to, float s) {
    return Make<float, Transform>(t, [](Transform& x) { return x.localPosition().x; },
                                  [](Transform& x, const float& v) { x.setLocalPosition({v, x.localPosition().y, x.localPosition().z}); }, to, s, false);
}
TweenPtr LocalMoveY(Transform* t, float to, float s) {
    return Make<float, Transform>(t, [](Transform& x) { return x.localPosition().y; },
                                  [](Transform& x, const float& v) { x.setLocalPosition({x.localPosition().x, v, x.localPosition().z}); }, to, s, false);
}
TweenPtr Rotate(Transform* t, Vector3 e, float s) {
    // ShortWay runs in Startup, once the current angles are known: from 0 to 270 the end becomes
    // -90.
    return Make<Vector3, Transform>(t, [](Transform& x) { return x.eulerAngles(); }, [](Transform& x, const Vector3& v) { x.setEulerAngles(v); }, e, s, false, ShortWay);
}
TweenPtr LocalRotate(Transform* t, Vector3 e, float s) {
    return Make<Vector3, Transform>(t, [](Transform& x) { return x.localEulerAngles(); }, [](Transform& x, const Vector3& v) { x.setLocalEulerAngles(v); }, e, s, false,
                                    ShortWay);
}
TweenPtr RotateBy(Transform* t, Vector3 e, float s) {
    // ShortWay is left out on purpose here, since it would fold 720 degrees to 0 and the object
    // would not turn.
    return Make<Vector3, Transform>(t, [](Transform& x) { return x.localEulerAngles(); }, [](Transform& x, const Vector3& v) { x.setLocalEulerAngles(v); }, e, s, true);
}
TweenPtr Scale(Transform* t, Vector3 to, float s) {
    return Make<Vector3, Transform>(t, [](Transform& x) { return x.localScale(); }, [](Transform& x, const Vector3& v) { x.setLocalScale(v); }, to, s, false);
}
TweenPtr Scale(Transform* t, float to, float s) { return Scale(t, Vector3(to, to, to), s); }
TweenPtr ScaleFrom(Transform* t, Vector3 from, Vector3 to, float s) {
    auto tw = Scale(t, to, s);
    // The cast is unchecked and holds because Scale builds a Tweener<Vector3>; change both
    // together. SetFrom must come before Startup, which picks between the given start and the one
    // read from the object.
    std::static_pointer_cast<Tweener<Vector3>>(tw)->SetFrom(from);
    return tw;
}

TweenPtr AnchorPos(RectTransform* r, Vector2 to, float s) {
    return Make<Vector2, RectTransform>(r, [](RectTransform& x) { return x.anchoredPosition(); }, [](RectTransform& x, const Vector2& v) { x.setAnchoredPosition(v); }, to,
                                        s, false);
}
TweenPtr AnchorPosBy(RectTransform* r, Vector2 by, float s) {
    return Make<Vector2, RectTransform>(r, [](RectTransform& x) { return x.anchoredPosition(); }, [](RectTransform& x, const Vector2& v) { x.setAnchoredPosition(v); }, by,
                                        s, true);
}
TweenPtr AnchorPosY(RectTransform* r, float to, float s) {
    return Make<float, RectTransform>(r, [](RectTransform& x) { return x.anchoredPosition().y; },
                                      [](RectTransform& x, const float& v) { x.setAnchoredPosition({x.anchoredPosition().x, v}); }, to, s, false);
}
TweenPtr Size(RectTransform* r, Vector2 to, float s) {
    return Make<Vector2, RectTransform>(r, [](RectTransform& x) { return x.sizeDelta; }, [](RectTransform& x, const Vector2& v) { x.sizeDelta = v; }, to, s, false);
}
TweenPtr Fade(Graphic* g, float alpha, float s) {
    return Make<float, Graphic>(g, [](Graphic& x) { return x.color.a; }, [](Graphic& x, const float& v) { x.color.a = v; }, alpha, s, false);
}
TweenPtr ColorTo(Graphic* g, Color to, float s) {
    return Make<Color, Graphic>(g, [](Graphic& x) { return x.color; }, [](Graphic& x, const Color& v) { x.color = v; }, to, s, false);
}
TweenPtr Fade(CanvasGroup* g, float alpha, float s) {
    return Make<float, CanvasGroup>(g, [](CanvasGroup& x) { return x.alpha; }, [](CanvasGroup& x, const float& v) { x.alpha = v; }, alpha, s, false);
}
TweenPtr Count(Text* t, int64_t from, int64_t to, float s) {
    // The value is a double because a float cannot hold every whole number above 2^24. llround
    // rounds halves away from zero: from 0 to 5, the midpoint 2.5 shows as 3. The getter's 0.0 is
    // not used, since SetFrom below supplies the start.
    auto tw = Make<double, Text>(t, [](Text&) { return 0.0; }, [](Text& x, const double& v) { x.text = std::to_string(static_cast<int64_t>(std::llround(v))); },
                                 static_cast<double>(to), s, false);
    std::static_pointer_cast<Tweener<double>>(tw)->SetFrom(static_cast<double>(from));
    return tw;
}
// Tweens a fraction from 0 to 1 and rebuilds the whole text from it at each step. The new units
// are split now, the old ones when the tween starts. Both lists sit behind shared pointers,
// because the getter fills `original` and the setter, a separate closure, reads it.
TweenPtr Type(Text* t, std::string to, float s) {
    auto target = std::make_shared<std::vector<std::string>>(Units(to));
    auto original = std::make_shared<std::vector<std::string>>();
    auto tw = Make<float, Text>(
        t,
        [original](Text& x) {
            *original = Units(x.text);
            return 0.0f;
        },
        [target, original](Text& x, const float& k) {
            const size_t n = target->size();
            // Number of new units on show. With "1999" becoming "2400", k = 0.5 gives floor(4 *
            // 0.5) = 2, so the text reads "2499". The small addend keeps a product that lands just
            // under a whole number from showing one unit too few.
            const auto shown = static_cast<size_t>(std::floor(static_cast<float>(n) * k + 1e-4f));
            std::string out;
            // An ease that overshoots can push k above 1 and `shown` past n, hence the second
            // bound.
            for (size_t i = 0; i < shown && i < n; ++i) out += (*target)[i];
            for (size_t i = shown; i < original->size(); ++i) out += (*original)[i];
            x.text = std::move(out);
        },
        1.0f, s, false);
    return tw;
}
TweenPtr Fill(Image* image, float to, float s) {
    return Make<float, Image>(image, [](Image& x) { return x.fillAmount; }, [](Image& x, const float& v) { x.fillAmount = v; }, to, s, false);
}

namespace {
// Queues a tween over the caller's own functions, with no handle around them. Without a target
// nothing ties it to an object's life, so whatever `get` and `set` capture must live as long as
// the tween does. With one, Tweener stops calling `set` once the target is lost.
template <class T>
TweenPtr Free(std::function<T()> get, std::function<void(T)> set, T to, float s, Object* target) {
    auto t = std::make_shared<Tweener<T>>(std::move(get), [set = std::move(set)](const T& v) { set(v); }, to, s, false);
    if (target) t->SetTarget(target);
    TweenManager::Add(t);
    return t;
}
}  // namespace

TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float to, float s, Object* target) {
    return Free<float>(std::move(get), std::move(set), to, s, target);
}
TweenPtr Vec2(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float s, Object* target) {
    return Free<Vector2>(std::move(get), std::move(set), to, s, target);
}
TweenPtr Vec3(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float s, Object* target) {
    return Free<Vector3>(std::move(get), std::move(set), to, s, target);
}
TweenPtr Delay(float s, TweenCallback onComplete) {
    // The value from 0 to 1 goes nowhere; only the duration matters. No target is set, so to stop
    // the timer early keep the returned tween or give it an id.
    auto t = std::make_shared<Tweener<float>>([] { return 0.0f; }, [](const float&) {}, 1.0f, s, false);
    if (onComplete) t->OnComplete(std::move(onComplete));
    TweenManager::Add(t);
    return t;
}

}  // namespace engine::tw

// A tween of one value read and written through two functions: the building block of the shortcuts.
#pragma once

#include "platform/Math.h"
#include "platform/tween/Tween.h"

#include <functional>

namespace engine {

namespace tweenmath {
inline float Lerp(float a, float b, float k) { return a + (b - a) * k; }
inline double Lerp(double a, double b, float k) { return a + (b - a) * static_cast<double>(k); }
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float k) { return a + (b - a) * k; }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float k) { return a + (b - a) * k; }
inline Color Lerp(const Color& a, const Color& b, float k) {
    return {Lerp(a.r, b.r, k), Lerp(a.g, b.g, k), Lerp(a.b, b.b, k), Lerp(a.a, b.a, k)};
}
inline float Add(float a, float b) { return a + b; }
inline double Add(double a, double b) { return a + b; }
inline Vector2 Add(const Vector2& a, const Vector2& b) { return a + b; }
inline Vector3 Add(const Vector3& a, const Vector3& b) { return a + b; }
inline Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float Sub(float a, float b) { return a - b; }
inline double Sub(double a, double b) { return a - b; }
inline Vector2 Sub(const Vector2& a, const Vector2& b) { return a - b; }
inline Vector3 Sub(const Vector3& a, const Vector3& b) { return a - b; }
inline Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
}  // namespace tweenmath

/// Animates a value of type T from what `get` reads at the start to `end` (or by `end` when
/// relative). `set` is called with each new value; it is never called once the target is gone.
template <class T>
class Tweener final : public Tween {
public:
    Tweener(std::function<T()> get, std::function<void(const T&)> set, T end, float duration, bool relative)
        : mGet(std::move(get)), mSet(std::move(set)), mEnd(end), mBy(end), mDuration(duration > 0 ? duration : 0), mRelative(relative) {}

    /// Adjusts the start and end once they are known (a rotation takes the short way round).
    void SetStartupFixup(std::function<void(T& start, T& end)> fn) { mFixup = std::move(fn); }
    /// Starts from this value instead of the one read at the start.
    void SetFrom(const T& from) {
        mFrom = from;
        mHasFrom = true;
    }
    float Duration() const override { return mDuration; }
    const T& startValue() const { return mStart; }
    const T& endValue() const { return mEnd; }

protected:
    void Startup() override {
        mStart = mHasFrom ? mFrom : mGet();
        if (mRelative) mEnd = tweenmath::Add(mStart, mBy);
        if (mFixup) mFixup(mStart, mEnd);
    }
    void GotoLocal(double t, bool) override {
        if (TargetLost()) return;
        const float k = mDuration > 0 ? Eased(static_cast<float>(t / mDuration)) : 1.0f;
        mSet(tweenmath::Lerp(mStart, mEnd, k));
    }
    void Increment() override {
        const T step = tweenmath::Sub(mEnd, mStart);
        mStart = mEnd;
        mEnd = tweenmath::Add(mEnd, step);
    }

private:
    std::function<T()> mGet;
    std::function<void(const T&)> mSet;
    std::function<void(T&, T&)> mFixup;
    T mStart{}, mEnd{}, mBy{}, mFrom{};
    bool mHasFrom = false;
    float mDuration;
    bool mRelative;
};

}  // namespace engine

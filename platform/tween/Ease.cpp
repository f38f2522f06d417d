// Easing formulas (Robert Penner's classic set).
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Maps time progress to value progress with one formula per ease, and finds eases by name.
// EaseValue clamps its input first, so the formulas meet only 0..1, though Back and Elastic
// results can leave that range. Bounce holds the piecewise case, and EaseFromName scans kNames.
constexpr float kPi = 3.14159265358979f;
// Sets the overshoot: OutBack peaks at about 1.1 near t = 0.58, and InBack dips to about -0.1 near
// t = 0.42.
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, each shifted to its own low point. For t = 0.5 the second
// applies: t becomes about -0.045 and the result is 0.0156 + 0.75 = 0.7656.
float Bounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

struct Named {
    const char* name;
    Ease ease;
};
// A new ease needs a row here and a case in EaseValue, which otherwise falls through to linear.
constexpr Named kNames[] = {
    {"Linear", Ease::Linear},       {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InBack", Ease::InBack},     {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack}, {"OutElastic", Ease::OutElastic}, {"OutBounce", Ease::OutBounce},
};
}  // namespace

float EaseValue(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::OutElastic: {
            // At t = 1 the formula gives about 1.0005, so the ends are returned exactly.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        }
        case Ease::OutBounce: return Bounce(t);
    }
    return t;
}

// The match is case-sensitive, and `out` keeps its value when nothing matches.
bool EaseFromName(const char* name, Ease& out) {
    for (const auto& n : kNames)
        if (std::strcmp(n.name, name) == 0) {
            out = n.ease;
            return true;
        }
    return false;
}

}  // namespace engine

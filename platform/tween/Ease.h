// Easing functions: how a tween's progress (0..1 of its time) maps to the progress of its value.
#pragma once

namespace engine {

/// The usual eases. Out eases start fast and settle; In eases start slow; InOut do both.
/// Back overshoots a little, Elastic springs, Bounce bounces at the end.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack,
    OutElastic, OutBounce,
};

/// The default ease of a new tween (a gentle deceleration).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for time progress t (clamped to 0..1); 0 at t = 0 and 1 at t = 1 for every ease.
float EaseValue(Ease e, float t);

/// The ease of that name ("Linear", "OutBack", ...); false when the name is unknown.
bool EaseFromName(const char* name, Ease& out);

}  // namespace engine

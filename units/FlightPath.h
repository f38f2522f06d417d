// Steps shared by the flying objects of the battle: bounded straight steps, arc timing and the
// arrival test.
#pragma once

#include "platform/Math.h"

#include <algorithm>

class FlightPath {
public:
    /// A flight counts as arrived this close to its aim point, or below this height.
    static constexpr float kCheckDis = 0.5f;
    /// A start below the arrival height is taken this high, so it does not arrive on its first frame.
    static constexpr float kRaisedStartY = 0.6f;

    /// `pos` moved towards `end` by `maxStep`, never past it.
    static engine::Vector3 StepTowards(const engine::Vector3& pos, const engine::Vector3& end, float maxStep) {
        const engine::Vector3 d = end - pos;
        const float len = glm::length(d);
        if (len <= maxStep || len <= 1e-6f) return end;
        return pos + d * (maxStep / len);
    }
    /// The start of a flight, raised when it lies below the arrival height.
    static engine::Vector3 RaisedStart(engine::Vector3 p) {
        if (p.y < kCheckDis) p.y = kRaisedStartY;
        return p;
    }
    /// The middle control point of an arc: half way across, at an absolute height.
    static engine::Vector3 ArcMiddle(const engine::Vector3& start, const engine::Vector3& end, float height) {
        return engine::Vector3((end.x + start.x) * 0.5f, height, (end.z + start.z) * 0.5f);
    }
    /// Curve parameter of an arc `elapsed` seconds into a flight of `stepTime` seconds, in [0, 1];
    /// a flight of no length is over at once.
    static float ArcT(float elapsed, float stepTime) { return stepTime > 0 ? std::clamp(elapsed / stepTime, 0.0f, 1.0f) : 1.0f; }
    static bool Arrived(const engine::Vector3& pos, const engine::Vector3& end) { return glm::distance(pos, end) < kCheckDis || pos.y < kCheckDis; }
    /// Turns `t` to face `p` unless it stands there already.
    template <class Tr>
    static void Face(Tr& t, const engine::Vector3& p) {
        if (glm::distance(t.position(), p) > 1e-5f) t.LookAt(p);
    }
};

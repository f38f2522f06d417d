/*
 * Creates objects and effects from templates, answers ground-plane and screen questions, converts
 * colours and numbers, and keeps the game's time. The timed effect calls share one path: get an
 * instance, reset its local transform, then hand its lifetime to its DelayDisable, which later
 * parks or destroys it. Time comes from a replaceable game clock when one is installed, otherwise
 * from the device clock plus the offset stored by SyncTime. The clocks and that offset are
 * process-wide, while the geometry and colour helpers keep no state. Failed lookups answer with a
 * null pointer, a zero value or false.
 */
#include "foundation/Utils.h"

#include "foundation/DelayDisable.h"
#include "foundation/ObjectPool.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/anim/VertexAnimationPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <random>

namespace tolvane {

using engine::GameObject;
using engine::Log;
using engine::Transform;
using namespace std::chrono;

namespace {

// The clock: the device's time plus the server offset.
std::function<system_clock::time_point()>& DeviceClock() {
    // Being local to the function, the clock is built on first use, so it is ready even for code
    // that runs during static initialisation.
    static std::function<system_clock::time_point()> clock;
    return clock;
}
// The installed clock is asked anew on each call; an empty one means the system clock.
system_clock::time_point DeviceNow() { return DeviceClock() ? DeviceClock()() : system_clock::now(); }
std::function<system_clock::time_point()>& GameClock() {
    // While this is set, timestamp() ignores the device clock and the offset, and SyncTime stores
    // nothing.
    static std::function<system_clock::time_point()> clock;
    return clock;
}
const system_clock::time_point _dt19700101 = system_clock::time_point{};  // 1970-01-01 00:00:00 UTC
// Server time minus device time, so it is positive when the server is ahead.
system_clock::duration _serverlocalTimeSpan{0};

constexpr float kDegPerRad = 57.29578f;

// Writes local values, so the object must already hang under its final parent. The position,
// rotation and scale saved on the template's root are overwritten.
void PlaceAt(GameObject* go, const Utils::Vector3& localPos, const Utils::Quaternion& localRot) {
    go->transform().setLocalPosition(localPos);
    go->transform().setLocalScale(engine::Vec3::one);
    go->transform().setLocalRotation(localRot);
}

// An object without a DelayDisable gets no timed end and stays until something else removes it.
// Both settings must be written before Play, which starts the run with them; writing them each
// time also clears what a recycled instance kept from its last run.
void StartRun(GameObject* go, float durtion, bool usePool) {
    if (auto* dd = go->GetComponent<DelayDisable>()) {
        dd->delay = durtion;
        dd->usePool = usePool;
        dd->Play();
    }
}

}  // namespace

// --- Objects from templates ---------------------------------------------------------------------

GameObject* Utils::CreateGameObjectWithName(const std::string& prefabName, Transform* parent) {
    if (prefabName.empty()) {
        Log::Error("utils CreateGameObject prefabName is empty string:" + prefabName);
        return nullptr;
    }
    const GameObject* prefab = engine::Resources::LoadTemplate(prefabName);
    if (!prefab) {
        Log::Error("utils CreateGameObject prefab is null prefab string:" + prefabName);
        return nullptr;
    }
    return CreateGameObject(prefab, parent);
}

GameObject* Utils::CreateGameObject(const GameObject* prefab, Transform* parent) {
    if (!prefab) {
        Log::Error("utils CreateGameObject prefab is null prefab");
        return nullptr;
    }
    // The parent is given here, before PlaceAt, so that the zero position means the parent's
    // origin.
    GameObject* go = GameObject::Instantiate(prefab, parent);
    PlaceAt(go, engine::Vec3::zero, engine::Quat::Identity());
    return go;
}

// --- Effects ------------------------------------------------------------------------------------

GameObject* Utils::PlayEffectUsePool(const GameObject* effectPrefab, const Vector3& pos, float durtion) {
    if (!effectPrefab) return nullptr;
    GameObject* go = ObjectPool::GetObject(effectPrefab, pos, engine::Quat::Identity());
    // The pool call takes only a position and a rotation, so the scale is reset here; a recycled
    // instance could still carry the one from its last use.
    go->transform().setLocalScale(engine::Vec3::one);
    StartRun(go, durtion, true);
    return go;
}

// The effect sits at the origin of effectAttach and moves with it.
GameObject* Utils::PlayEffectUsePool(const GameObject* effectPrefab, Transform* effectAttach, float durtion) {
    if (!effectPrefab) return nullptr;
    GameObject* go = ObjectPool::GetObject(effectPrefab, engine::Vec3::zero, engine::Quat::Identity(), effectAttach);
    go->transform().setLocalScale(engine::Vec3::one);
    StartRun(go, durtion, true);
    return go;
}

GameObject* Utils::PlayEffect(const GameObject* effectPrefab, const Vector3& pos, const Quaternion& rotate, float durtion) {
    if (!effectPrefab) return nullptr;
    GameObject* go = GameObject::Instantiate(effectPrefab, nullptr);
    // With no parent, the local values written here are world values.
    PlaceAt(go, pos, rotate);
    StartRun(go, durtion, false);
    return go;
}

GameObject* Utils::PlayEffect(const GameObject* effectPrefab, Transform* effectAttach, float durtion) {
    if (!effectPrefab) return nullptr;
    GameObject* go = GameObject::Instantiate(effectPrefab, effectAttach);
    PlaceAt(go, engine::Vec3::zero, engine::Quat::Identity());
    StartRun(go, durtion, false);
    return go;
}

GameObject* Utils::PlayEffectNoDestroy(const GameObject* prefab, Transform* effectAttach) {
    if (!prefab) {
        Log::Error("utils PlayEffectWithName prefab is null prefab");
        return nullptr;
    }
    GameObject* go = GameObject::Instantiate(prefab, effectAttach);
    PlaceAt(go, engine::Vec3::zero, engine::Quat::Identity());
    // Only the emitters start and no run is pending, so the caller has to remove the object.
    if (auto* dd = go->GetComponent<DelayDisable>()) dd->PlayEmitters();
    return go;
}

namespace {
// Logs both failures itself, so its callers only need to test for null.
const GameObject* EffectTemplate(const std::string& effectName) {
    if (effectName.empty()) {
        Log::Error("utils PlayEffectWithName effectName is empty string:" + effectName);
        return nullptr;
    }
    const GameObject* prefab = engine::Resources::LoadTemplate(effectName);
    if (!prefab) Log::Error("utils PlayEffectWithName prefab is null prefab string:" + effectName);
    return prefab;
}
}  // namespace

GameObject* Utils::PlayEffectWithName(const std::string& effectName, const Vector3& pos, const Quaternion& rotate, float durtion) {
    const GameObject* prefab = EffectTemplate(effectName);
    return prefab ? PlayEffect(prefab, pos, rotate, durtion) : nullptr;
}

GameObject* Utils::PlayEffectWithName(const std::string& effectName, Transform* effectAttach, float durtion) {
    const GameObject* prefab = EffectTemplate(effectName);
    return prefab ? PlayEffect(prefab, effectAttach, durtion) : nullptr;
}

// --- Plane geometry -----------------------------------------------------------------------------

bool Utils::IsPointInPolygon(const Vector3& point, const std::vector<Vector3>& vertexs) {
    // Draws a line along x through the point and counts the edges it crosses on each side. For the
    // square 0..2, the point (1, 1) has one crossing on each side and is inside; (3, 1) has two on
    // the left and none on the right and is outside. An empty list gives false.
    int left = 0, right = 0;
    const size_t n = vertexs.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3& a = vertexs[i];
        const Vector3& b = vertexs[(i + 1) % n];
        // The lower end of an edge belongs to it and the upper end does not. A corner where the
        // outline passes on upward or downward is therefore counted once, not twice, and edges of
        // constant z are skipped.
        const bool spans = (point.z >= a.z && point.z < b.z) || (point.z < a.z && point.z >= b.z);
        if (!spans) continue;
        // A spanning edge never has zero z extent, so the crossing is well defined.
        const float x = (b.x - a.x) != 0 ? a.x + (point.z - a.z) * (b.x - a.x) / (b.z - a.z) : a.x;
        if (x < point.x) ++left;
        else if (x > point.x) ++right;
    }
    // A crossing exactly at the point is counted on neither side, which leaves the other side odd.
    // So a point on the left edge of that square (0 left, 1 right) is inside.
    return (left % 2 == 1) || (right % 2 == 1);
}

// The y of the offset and of the size run along world z. The corners go round the outline in
// order, as IsPointInPolygon needs. Centre x 10, z 5 with offset (0, 1) and size (4, 2) gives (12,
// 7), (12, 5), (8, 5), (8, 7) as x and z, with height 0.
std::vector<Utils::Vector3> Utils::GetRectangleVertexs(const Vector3& center, const Vector2& centerOffset, const Vector2& size) {
    const float cx = center.x + centerOffset.x, cz = center.z + centerOffset.y;
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    return {{cx + hx, 0, cz + hz}, {cx + hx, 0, cz - hz}, {cx - hx, 0, cz - hz}, {cx - hx, 0, cz + hz}};
}

// Degrees from +z towards +x, between -180 and 180; height is ignored and points with equal x and
// z give 0.
float Utils::GetAngle(const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    if (dx == 0 && dz == 0) return 0;
    // Handled before the division by dz below.
    if (dz == 0) return dx > 0 ? 90.0f : -90.0f;
    // The arctangent only covers -90 to 90, so directions with negative dz need half a turn added
    // or taken away: (1, -1) gives -45 and becomes 135, (-1, -1) gives 45 and becomes -135.
    const float t = std::atan(dx / dz) * kDegPerRad;
    if (dz > 0) return t;                     // includes dx ≤ 0 ahead
    if (dx > 0) return 180.0f + t;
    if (dx == 0) return 180.0f;
    return -180.0f + t;
}

float Utils::Get360Angle(const Vector3& a, const Vector3& b) {
    const float angle = GetAngle(a, b);
    // -135 becomes 225, while 90 stays 90.
    return angle < 0 ? angle + 360.0f : angle;
}

// The point d beyond post2 on the line from post1, height included. From (0, 0, 0) through (3, 0,
// 4) with d = 5 the length is 5, so the result is (6, 0, 8). A negative d stops short of post2.
Utils::Vector3 Utils::GetPosOutLine(const Vector3& post1, const Vector3& post2, float d) {
    const Vector3 dir = post2 - post1;
    const float len = glm::length(dir);
    // Equal points have no direction and would divide by zero, so d is ignored.
    if (len == 0) return post1;
    return post1 + dir / len * (len + d);
}

// --- Screen and canvas --------------------------------------------------------------------------

namespace {
// A failure returns the zero vector, which is also a valid result at the rectangle's local origin.
Utils::Vector3 ScreenToCanvas(const engine::Canvas* c, const engine::Vector2& screen) {
    if (!c) return engine::Vec3::zero;
    const auto* rt = c->GetComponent<engine::RectTransform>();
    engine::Vector2 local;
    if (!rt || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, local)) return engine::Vec3::zero;
    return {local.x, local.y, 0};
}
}  // namespace

// Projects through the main camera to the screen, then into the canvas rectangle; the depth is
// dropped.
Utils::Vector3 Utils::World2Canvas(const engine::Canvas* c, const Vector3& worldPos) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return engine::Vec3::zero;
    const Vector3 screen = cam->WorldToScreenPoint(worldPos);
    return ScreenToCanvas(c, {screen.x, screen.y});
}

// Takes x and y as a screen point already, so no camera is involved.
Utils::Vector3 Utils::RealCanvas(const engine::Canvas* c, const Vector3& localPos) { return ScreenToCanvas(c, {localPos.x, localPos.y}); }

float Utils::GetAspect() {
    // The casts keep the fraction that integer division would lose. A 1080 x 1920 screen gives
    // 0.5625 and a result of 1; 1080 x 2400 gives 0.45 and a result of 1.25, so narrower screens
    // go above 1.
    const float screenAspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    return 0.5625f / screenAspect;
}

float Utils::GetAnimationLen(const engine::VertexAnimationPlayer* anim) {
    if (!anim || anim->defaultClip.empty()) return 0.0f;
    return anim->GetClipLength(anim->defaultClip);
}

// --- Colours, numbers, sprites ------------------------------------------------------------------

engine::Color Utils::ColorConvert(const std::string& hexadecimal) {
    // Empty text gives transparent black without an error line, unlike "000000", which is opaque
    // black.
    if (hexadecimal.empty()) return {0, 0, 0, 0};
    uint32_t value = 0;
    // Eight digits of four bits fill the 32-bit value; a ninth would overflow it.
    bool ok = hexadecimal.size() <= 8;
    for (char ch : hexadecimal) {
        if (!ok) break;
        const int c = std::tolower(static_cast<unsigned char>(ch));
        if (c >= '0' && c <= '9') value = value * 16 + static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') value = value * 16 + static_cast<uint32_t>(c - 'a' + 10);
        else ok = false;
    }
    if (!ok) {
        Log::Error("utils ColorConvert not a hexadecimal colour: " + hexadecimal);
        return {0, 0, 0, 0};
    }
    // Only the low six digits count: "80FF0000" is opaque red, its leading 80 ignored.
    return IntToColor(static_cast<int>(value));
}

engine::Color Utils::IntToColor(int colorInt) {
    // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7; alpha is always 1. 0xFF8000 gives
    // about (1, 0.5, 0).
    const uint32_t v = static_cast<uint32_t>(colorInt);
    return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
            static_cast<float>(v & 0xFF) / 255.0f, 1.0f};
}

// Pads to three digits: 7 becomes "007" and 42 becomes "042"; longer numbers are not cut.
std::string Utils::FormatInt(int num) {
    if (num < 10) return fmt::format("00{0}", num);
    if (num < 100) return fmt::format("0{0}", num);
    return fmt::format("{0}", num);
}

bool Utils::LoadSpriteFromAltas(const std::string& altasName, const std::string& spriteName, engine::Image* image) {
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>(altasName);
    if (!atlas) return false;  // its load said why, once
    // The return value reports only that the atlas loaded, not that it holds the sprite; a null
    // image is allowed.
    if (image) image->setSprite(atlas->GetSprite(spriteName));
    // The image keeps its sprite (and the sprite its texture); our hold on the atlas ends here and
    // the resource cache lets it go with the scene.
    return true;
}

// --- Clock and identifiers ----------------------------------------------------------------------

int64_t Utils::timestamp() {
    // The game clock is used as it is, without the server offset. Fractions of a second are
    // dropped.
    if (GameClock()) return duration_cast<seconds>(GameClock()() - _dt19700101).count();
    return duration_cast<seconds>(DeviceNow() - _dt19700101 + _serverlocalTimeSpan).count();
}

double Utils::serverTimeOffset() { return duration<double>(_serverlocalTimeSpan).count(); }
// An empty function brings back the system clock.
void Utils::SetDeviceClock(std::function<system_clock::time_point()> clock) { DeviceClock() = std::move(clock); }
// An empty function returns timestamp() to the device clock plus the stored offset.
void Utils::SetGameClock(std::function<system_clock::time_point()> clock) { GameClock() = std::move(clock); }
void Utils::ResetServerTimeOffset() { _serverlocalTimeSpan = system_clock::duration{0}; }

namespace {
// Reads exactly `digits` decimal digits, with no sign or blanks. The position moves only on
// success, but `out` may already hold a partial number after a failure.
bool ReadInt(const std::string& s, size_t& pos, int digits, int& out) {
    if (pos + static_cast<size_t>(digits) > s.size()) return false;
    out = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = s[pos + static_cast<size_t>(i)];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += static_cast<size_t>(digits);
    return true;
}
// Moves on only when the character matches, so it serves for required and for optional separators.
bool Expect(const std::string& s, size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}
}  // namespace

// Accepts a date alone or a date with hours and minutes; seconds, fraction and zone are optional.
// `out` is written only on success.
bool Utils::ParseIso8601(const std::string& raw, system_clock::time_point& out) {
    // Trim the blanks a server may leave around the text.
    const size_t b = raw.find_first_not_of(" \t\r\n\"");
    if (b == std::string::npos) return false;
    // Double quotes are cut off as well, so a quoted string can be passed as received.
    const std::string s = raw.substr(b, raw.find_last_not_of(" \t\r\n\"") - b + 1);
    size_t p = 0;
    // The zeros make a date alone mean midnight, and text without a zone counts as UTC.
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (!ReadInt(s, p, 4, y) || !Expect(s, p, '-') || !ReadInt(s, p, 2, mo) || !Expect(s, p, '-') || !ReadInt(s, p, 2, d)) return false;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Refuses days the calendar lacks: 2023-02-29 fails, 2024-02-29 passes.
    if (!ymd.ok()) return false;
    double frac = 0;
    int zoneMinutes = 0;
    if (p < s.size()) {
        if (s[p] != 'T' && s[p] != 't' && s[p] != ' ') return false;
        ++p;
        if (!ReadInt(s, p, 2, h) || !Expect(s, p, ':') || !ReadInt(s, p, 2, mi)) return false;
        if (Expect(s, p, ':')) {
            if (!ReadInt(s, p, 2, sec)) return false;
            if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
                ++p;
                double scale = 0.1;
                const size_t start = p;
                while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
                    // Each digit weighs a tenth of the one before: ".25" adds 0.2 and 0.05.
                    frac += (s[p] - '0') * scale;
                    scale /= 10;
                    ++p;
                }
                if (p == start) return false;
            }
        }
        // Second 60 is let through for leap seconds; the sum below carries it into the next
        // minute.
        if (h > 23 || mi > 59 || sec > 60) return false;
        if (p < s.size()) {
            if (s[p] == 'Z' || s[p] == 'z') {
                ++p;
            } else if (s[p] == '+' || s[p] == '-') {
                const int sign = s[p] == '-' ? -1 : 1;
                ++p;
                int zh = 0, zm = 0;
                if (!ReadInt(s, p, 2, zh)) return false;
                if (p < s.size()) {
                    // The result is ignored because the colon is optional: "+05:30" and "+0530"
                    // read the same, and "+05" alone skips this block.
                    Expect(s, p, ':');
                    if (!ReadInt(s, p, 2, zm)) return false;
                }
                if (zh > 14 || zm > 59) return false;
                zoneMinutes = sign * (zh * 60 + zm);
            }
            // Leftover text refuses the whole string, including an unknown zone letter.
            if (p != s.size()) return false;
        }
    }
    // The zone is subtracted to reach UTC: 12:00+05:30 has zoneMinutes 330 and becomes 06:30.
    out = sys_days{ymd} + hours{h} + minutes{mi} + seconds{sec} - minutes{zoneMinutes} +
          duration_cast<system_clock::duration>(duration<double>(frac));
    return true;
}

void Utils::SyncTime(const std::string& serverTimeISO8601) {
    system_clock::time_point server;
    if (!ParseIso8601(serverTimeISO8601, server)) {
        Log::Error("Cant parse serverTimeISO8601: " + serverTimeISO8601);
        return;
    }
    // Checked after parsing, so malformed server text is reported even in a run with a game clock.
    if (GameClock()) {
        Log::Debug("server time {} passed over: this run keeps its game clock", serverTimeISO8601);
        return;
    }
    // Measured against the bare device clock, not timestamp(), so a repeated sync replaces the
    // offset instead of adding to it.
    const system_clock::duration diff = server - DeviceNow();
    // Both bounds are exclusive: a gap of 4 s is not stored, one of exactly 5 s is.
    if (diff > -seconds{5} && diff < seconds{5}) return;
    _serverlocalTimeSpan = diff;
}

// Builds 24 hexadecimal digits from three words: the time in seconds, then two random draws.
// Within one second, or under a game clock that stands still, only the draws tell ids apart.
std::string Utils::NewObjectId() {
    // Seeded once per process and shared by later calls.
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<uint32_t> draw(0, 0x7FFFFFFF);
    const uint32_t words[3] = {static_cast<uint32_t>(timestamp()), draw(rng), draw(rng)};
    std::string out;
    out.reserve(24);
    // Zero padding keeps each word at eight digits: 255 becomes "000000ff".
    for (uint32_t w : words) out += fmt::format("{:08x}", w);
    return out;
}

}  // namespace tolvane

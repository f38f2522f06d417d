// Shared helpers of the battle, unit and menu code: objects from resource paths, effects, plane
// geometry, screen and canvas conversions, colours and numbers, atlas sprites, and the game clock.
#pragma once

#include "platform/Math.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
class Canvas;
class Image;
class VertexAnimationPlayer;
}  // namespace engine

namespace tolvane {

class Utils {
public:
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;
    using GameObject = engine::GameObject;
    using Transform = engine::Transform;

    // --- Objects from templates -------------------------------------------------------------
    /// The template at a resource path, instantiated by CreateGameObject; nullptr (logged) when the
    /// name is empty or names no template.
    static GameObject* CreateGameObjectWithName(const std::string& prefabName, Transform* parent);
    /// A new instance under `parent` at local position zero, scale one, no rotation; nullptr (logged)
    /// without a template.
    static GameObject* CreateGameObject(const GameObject* prefab, Transform* parent);

    // --- Effects (nothing happens without a template). A `durtion` of 0 lasts as long as the
    // effect's longest particle emitter. An effect without a DelayDisable is placed and stays. ----
    /// From the object pool, at a world position; back to the pool when it ends.
    static GameObject* PlayEffectUsePool(const GameObject* effectPrefab, const Vector3& pos, float durtion = 0);
    /// From the object pool, on an attach point; back to the pool when it ends.
    static GameObject* PlayEffectUsePool(const GameObject* effectPrefab, Transform* effectAttach, float durtion = 0);
    /// A new instance at a world position with a local rotation; destroyed when it ends.
    static GameObject* PlayEffect(const GameObject* effectPrefab, const Vector3& pos, const Quaternion& rotate, float durtion = 0);
    /// A new instance on an attach point; destroyed when it ends.
    static GameObject* PlayEffect(const GameObject* effectPrefab, Transform* effectAttach, float durtion = 0);
    /// A new instance on an attach point whose emitters play; it stays, and is the caller's.
    static GameObject* PlayEffectNoDestroy(const GameObject* prefab, Transform* effectAttach);
    /// PlayEffect with the template at a resource path (logged when empty or missing).
    static GameObject* PlayEffectWithName(const std::string& effectName, const Vector3& pos, const Quaternion& rotate, float durtion = 0);
    static GameObject* PlayEffectWithName(const std::string& effectName, Transform* effectAttach, float durtion = 0);

    // --- Plane geometry (x and z; y ignored) --------------------------------------------------
    /// Even-odd test of a point against a polygon's edges (lower z bounds inclusive).
    static bool IsPointInPolygon(const Vector3& point, const std::vector<Vector3>& vertexs);
    /// Corners (y = 0) of the axis-aligned rectangle of width size.x along x and depth size.y along
    /// z centred at (center.x + centerOffset.x, center.z + centerOffset.y), in the order
    /// (+x, +z), (+x, -z), (-x, -z), (-x, +z).
    static std::vector<Vector3> GetRectangleVertexs(const Vector3& center, const Vector2& centerOffset, const Vector2& size);
    /// Heading in degrees from a to b, from +z towards +x, in (-180, 180]; 0 when they coincide.
    static float GetAngle(const Vector3& a, const Vector3& b);
    /// GetAngle mapped into [0, 360).
    static float Get360Angle(const Vector3& a, const Vector3& b);
    /// The point on the ray from post1 through post2 at distance |post2 - post1| + d from post1
    /// (post1 itself when the two coincide).
    static Vector3 GetPosOutLine(const Vector3& post1, const Vector3& post2, float d);
    /// All three coordinates exactly 0.
    static bool IsEmpty(const Vector3& pos) { return pos.x == 0 && pos.y == 0 && pos.z == 0; }

    // --- Screen and canvas ------------------------------------------------------------------
    /// A world position as a local point (x, y, 0) of the canvas, through the main camera; zero
    /// when there is no camera or the conversion fails.
    static Vector3 World2Canvas(const engine::Canvas* c, const Vector3& worldPos);
    /// A screen point as a local point of the canvas; zero when the conversion fails.
    static Vector3 RealCanvas(const engine::Canvas* c, const Vector3& localPos);
    /// 0.5625 / (screen width / height): 1 on a 9:16 portrait screen, more on taller ones.
    static float GetAspect();
    /// Seconds of the player's default clip, 0 when there is none.
    static float GetAnimationLen(const engine::VertexAnimationPlayer* anim);

    // --- Colours, numbers, sprites -----------------------------------------------------------
    /// "FF0000" is opaque red; an empty text transparent black; text that is not hexadecimal
    /// (logged) also transparent black.
    static engine::Color ColorConvert(const std::string& hexadecimal);
    /// Red bits 16-23, green 8-15, blue 0-7; alpha 1.
    static engine::Color IntToColor(int colorInt);
    /// Three digits at least: 7 is "007", 42 is "042", 100 is "100".
    static std::string FormatInt(int num);
    /// Shows the atlas's sprite on the image and releases the atlas; false (logged) when the atlas
    /// is missing.
    static bool LoadSpriteFromAltas(const std::string& altasName, const std::string& spriteName, engine::Image* image);

    // --- Clock and identifiers ---------------------------------------------------------------
    /// Whole Unix seconds of the device's UTC time corrected by the server time offset.
    static int64_t timestamp();
    /// Takes the server's time (ISO 8601; without a zone it is UTC). A device clock within 5 s of
    /// it keeps the current offset; otherwise the difference becomes the offset. A text that does
    /// not parse is logged and changes nothing.
    static void SyncTime(const std::string& serverTimeISO8601);
    /// 24 lowercase hex digits: the timestamp (4 bytes, most significant first), then two random
    /// non-negative 31-bit numbers (4 bytes each).
    static std::string NewObjectId();

    /// Seconds added to the device clock.
    static double serverTimeOffset();
    /// Parses an ISO 8601 date and time; false when it is not one.
    static bool ParseIso8601(const std::string& text, std::chrono::system_clock::time_point& out);
    /// A run that keeps its own clock (the auto player's, on game time): while set, timestamp()
    /// reads it alone and a server's time answer is passed over, so the run has one clock that
    /// never steps back. nullptr returns to the device clock and its server offset.
    static void SetGameClock(std::function<std::chrono::system_clock::time_point()> clock);
    /// Tests: the device clock (nullptr for the real one) and the offset back to 0.
    static void SetDeviceClock(std::function<std::chrono::system_clock::time_point()> clock);
    static void ResetServerTimeOffset();
};

}  // namespace tolvane

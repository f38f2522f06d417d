// Tween shortcuts: one call makes a playing tween of a transform, an interface element, a colour or a number.
//
// How to use:
//   #include "platform/tween/Tweens.h"
//   using namespace engine;
//   tw::MoveBy(&bar->transform(), {0, 630, 0}, 0.3f);               // relative world move
//   tw::AnchorPosBy(campPanel, {0, 560}, 0.3f)->OnComplete(...);     // interface rectangle, canvas units
//   tw::LocalMoveY(&tips->transform(), y + 5, 1.0f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
//   tw::Rotate(&icon->transform(), {0, 0, -30}, 0.1f);               // to world Euler angles, short way
//   tw::RotateBy(&card->transform(), {0, 0, 720}, 0.5f);             // by an angle: spins, endless with loops
//   tw::Scale(&red->transform(), 1.1f, 0.5f)->SetLoops(-1, LoopType::Yoyo);
//   tw::Fade(image, 0.0f, 0.1f);  tw::Fade(group, 1.0f, 0.1f);  tw::ColorTo(text, Color(1, 0, 0), 0.2f);
//   tw::Count(goldText, 0, 1200, 0.8f);                             // "0" counting up to "1200"
//   tw::Type(awardText, "2400", 0.8f)->SetDelay(1.0f);              // letters replaced left to right
//   tw::Float([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f, owner);  // anything else
// Every shortcut targets the object it animates, so the tween dies with it and with KillTree.
#pragma once

#include "platform/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;
class Text;
class Image;

namespace tw {

// ---- transforms (world units; interface objects: screen pixels) ----
/// World position to `to`.
TweenPtr Move(Transform* t, Vector3 to, float seconds);
/// World position by `by` (relative).
TweenPtr MoveBy(Transform* t, Vector3 by, float seconds);
/// World X or Y only.
TweenPtr MoveX(Transform* t, float to, float seconds);
TweenPtr MoveY(Transform* t, float to, float seconds);
/// Local position to `to` / by `by`.
TweenPtr LocalMove(Transform* t, Vector3 to, float seconds);
TweenPtr LocalMoveBy(Transform* t, Vector3 by, float seconds);
/// Local X or Y only.
TweenPtr LocalMoveX(Transform* t, float to, float seconds);
TweenPtr LocalMoveY(Transform* t, float to, float seconds);
/// World rotation to Euler angles in degrees, each axis the short way round.
TweenPtr Rotate(Transform* t, Vector3 eulerDeg, float seconds);
/// Local rotation to Euler angles in degrees, each axis the short way round.
TweenPtr LocalRotate(Transform* t, Vector3 eulerDeg, float seconds);
/// Local rotation by Euler angles in degrees (720 about z is two turns; loop it for a spin).
TweenPtr RotateBy(Transform* t, Vector3 eulerDeg, float seconds);
/// Local scale to `to` (uniform or per axis).
TweenPtr Scale(Transform* t, Vector3 to, float seconds);
TweenPtr Scale(Transform* t, float to, float seconds);
/// Local scale from `from` to `to`.
TweenPtr ScaleFrom(Transform* t, Vector3 from, Vector3 to, float seconds);

// ---- interface ----
/// Anchored position of an interface rectangle, canvas units.
TweenPtr AnchorPos(RectTransform* r, Vector2 to, float seconds);
TweenPtr AnchorPosBy(RectTransform* r, Vector2 by, float seconds);
TweenPtr AnchorPosY(RectTransform* r, float to, float seconds);
/// Size of an interface rectangle (its sizeDelta), canvas units.
TweenPtr Size(RectTransform* r, Vector2 to, float seconds);
/// Alpha of an image or text colour.
TweenPtr Fade(Graphic* g, float alpha, float seconds);
/// Colour (with alpha) of an image or text.
TweenPtr ColorTo(Graphic* g, Color to, float seconds);
/// Alpha of a canvas group (the whole subtree).
TweenPtr Fade(CanvasGroup* g, float alpha, float seconds);
/// A whole number counting from `from` to `to` in a text, written in decimal.
TweenPtr Count(Text* t, int64_t from, int64_t to, float seconds);
/// The text's letters replaced by those of `to`, left to right (rich-text tags count as one letter).
TweenPtr Type(Text* t, std::string to, float seconds);
/// Fill amount (0..1) of a filled image.
TweenPtr Fill(Image* image, float to, float seconds);

// ---- anything ----
/// A float read by `get` at the start and written by `set`; killed with `target` when given.
TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float to, float seconds, Object* target = nullptr);
TweenPtr Vec2(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float seconds, Object* target = nullptr);
TweenPtr Vec3(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float seconds, Object* target = nullptr);
/// Nothing but time passing: a timer with callbacks.
TweenPtr Delay(float seconds, TweenCallback onComplete = nullptr);

}  // namespace tw
}  // namespace engine

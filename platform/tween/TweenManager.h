// The update list of all playing tweens, stepped once per frame on game time or real time.
#pragma once

#include "platform/tween/Tween.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class TweenManager {
public:
    /// Puts a tween in the update list (the shortcuts and Sequence::Create do it); it starts next frame.
    static void Add(TweenPtr t);
    /// Engine: advances every tween by one frame: game tweens by `dt`, real-time ones by `unscaledDt`.
    /// Tweens made during the update start on the next one.
    static void Update(double dt, double unscaledDt);

    /// Kills the tweens whose target is that object or one of its components; with complete they
    /// jump to their end first. Returns how many.
    static int Kill(const Object* target, bool complete = false);
    /// Kills the tweens of an object and of everything below it (a pooled object going back).
    static int KillTree(const GameObject* root, bool complete = false);
    /// Kills the tweens with that id.
    static int Kill(std::string_view id, bool complete = false);
    static void KillAll(bool complete = false);

    /// Tweens in the update list that are not killed (nested tweens of sequences are not counted).
    static int ActiveCount();
    /// The live tweens of a target (or of its components).
    static std::vector<TweenPtr> TweensOf(const Object* target);
    /// Drops every tween without callbacks (tests, engine reset).
    static void Clear();
};

}  // namespace engine

// The Animation component: plays panel clips by name on an object and the objects below it.
//
// How to use:
//   auto* anim = panel->AddComponent<Animation>();
//   anim->AddClips("UiAnim/Panels");                 // every clip of a library (a layout lists "clips")
//   if (anim->HasClip("GetCardPanelAni")) delay = anim->GetClipLength("GetCardPanelAni");
//   anim->onClipEnd.AddListener([](std::string clip) { ... });   // once, when a clip ends
//   anim->Play("CanvasTabsAni");                     // restarts it when already playing
// Clips run on game time unless realTime is set (a pause panel animates at time scale 0).
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/anim/PanelClip.h"
#include "platform/ui/UiEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animation : public Behaviour {
    ENGINE_COMPONENT(Animation)
public:
    /// Clip libraries ("UiAnim/Panels") or single clips ("UiAnim/Panels:PanelPopIn") to load.
    std::vector<std::string> clipSources;
    /// Played when the object starts with playAutomatically, and by Play() without a name.
    std::string defaultClip;
    bool playAutomatically = false;
    /// Runs on real time, ignoring the time scale.
    bool realTime = false;
    /// Called with the clip's name when a clip that does not loop reaches its end.
    UiValueEvent<std::string> onClipEnd;
    /// Called for each event of a clip as the play head passes it.
    UiValueEvent<AnimationEvent> onEvent;

    static void Fields(FieldList<Animation>& f) {
        f.Add("clips", &Animation::clipSources, "clip libraries (UiAnim/Panels) or single clips (UiAnim/Panels:Name)")
            .Add("defaultClip", &Animation::defaultClip, "clip of Play() and playAutomatically")
            .Add("playAutomatically", &Animation::playAutomatically, "plays the default clip when the object starts")
            .Add("realTime", &Animation::realTime, "runs while the game is paused");
    }

    /// Loads the clips of a library or one clip ("Lib:Name"); false (logged) when none was found.
    bool AddClips(const std::string& source);
    void AddClip(std::shared_ptr<const PanelClip> clip);
    bool HasClip(const std::string& name) const;
    /// Seconds of a clip; 0 when it is not there.
    float GetClipLength(const std::string& name) const;
    int clipCount() const { return static_cast<int>(mClips.size()); }
    /// Starts a clip from its beginning (the default clip when the name is empty); false when absent.
    bool Play(const std::string& name = {});
    /// Stops where it is (the values stay).
    void Stop();
    /// A clip is playing (that clip, when a name is given).
    bool IsPlaying(const std::string& name = {}) const;
    const std::string& currentClip() const;
    float time() const { return mTime; }
    /// Writes the clip's values at time t (seconds) without playing it.
    void Sample(const std::string& name, float t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void LoadSources();
    void Apply(const PanelClip& clip, float t);
    const PanelClip* Find(const std::string& name) const;

    std::vector<std::shared_ptr<const PanelClip>> mClips;
    std::shared_ptr<const PanelClip> mCurrent;
    float mTime = 0;
    bool mPlaying = false;
    bool mLoaded = false;
};

}  // namespace engine

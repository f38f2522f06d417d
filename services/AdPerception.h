// The advertisement policy: when interstitials load, the start-up interstitial, the banner.
#pragma once

#include "platform/Component.h"
#include "platform/EventSubscriptions.h"
#include "platform/SceneManager.h"
#include "services/AdState.h"

#include <cstdint>
#include <string>

namespace tolvane {

/// Lives as long as the application, on the manager's object. Acts only while the contrast group
/// plays ads, the master switch is on and the manager is initialised. From the fourth app start on,
/// the first entry into the main menu tries a start-up interstitial (waiting up to 5 s for one); from
/// the main menu on every screen but the splash shows the banner; every 100 counted frames it asks for
/// an interstitial once four stages were won.
class AdPerception final : public engine::Behaviour {
    ENGINE_COMPONENT(AdPerception)
public:
    AdPerception() = default;
    AdPerception(const AdPerception& o) : Behaviour(o) {}

    static constexpr const char* APP_STARTUP_COUNT_KEY = "AppStartupCount";
    static constexpr const char* CURR_MAX_LEVEL_KEY = "CURR_MAX_LEVEL";
    /// Tag of the start-up interstitial in analytics events.
    static inline const std::string AD_LEVEL_END = "Level_End";
    /// The main menu scene has been entered in this app run.
    static inline bool gameEntered = false;  // static by design: one for the whole program

    int frameCount = 0;
    int noAdStartupCount = 3;
    bool needShowAdOnStartup = false;
    /// Real time of the last start-up interstitial shown.
    float mLastUpdate = 0;
    UIEnum currUI = UIEnum::Splash;

    /// "CURR_MAX_LEVEL" has reached the stages that unlock interstitials.
    static bool isOverNoAdLevel();
    /// The policy's part of a scene change.
    void OnActiveSceneChanged(const engine::Scene& previous, const engine::Scene& next);
    /// BATTLE_END_AD: the highest stage count reached.
    void OnBattleEnd(int32_t level);
    void ShowBanner();
    /// Waits up to `expiredSec` of game time for a loaded interstitial and shows it.
    engine::Routine PlayInterstitialAd(float expiredSec = 5.0f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static bool Active();
    engine::EventSubscriptions mEvents;
    int mSceneCallback = 0;
};

}  // namespace tolvane

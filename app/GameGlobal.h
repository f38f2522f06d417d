// The process-wide start-up object of the "Splash" scene.
#pragma once

#include "platform/Component.h"

/// On its first frame: the contrast test group, screen sleep and frame rate, the save, the analytics
/// SDKs and the reporting service; then it survives every scene change. When it is destroyed (the
/// process ends) the game-analytics session ends. Only the first one made does this; a later copy
/// removes itself.
class GameGlobal final : public engine::Behaviour {
    ENGINE_COMPONENT(GameGlobal)
public:
    /// Reads the stored group of this application version, or draws and stores a new one (marking it
    /// with "CONTRAST_NEW"); then activates it. A group of -1 means "the stored one or a new one".
    static void InitContrastTest(int testId);
    /// The social-network SDK, the app-analytics SDK and the reporting service, in that order.
    static void InitAnalytics();

    /// The one running instance, or nullptr.
    static GameGlobal* Existing();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static void InitSocialSdk();
    static void OnSocialInitialized();
    static void InitAppAnalytics();
    bool mOwner = false;
};

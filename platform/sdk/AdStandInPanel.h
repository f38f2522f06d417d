// What the ad-mediation stand-in draws: a full-screen advertisement and a banner strip.
#pragma once

#include "platform/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Text;
class Button;
}  // namespace engine

namespace engine::sdk {

/// Interface objects kept across scene changes, made on first use (again after the world was cleared).
/// The full-screen panel blocks touches to the game under it.
class AdStandInPanel {
public:
    /// Called when the close button is pressed.
    std::function<void()> onClose;

    void ShowFullScreen(const std::string& title);
    void HideFullScreen();
    void SetCountdown(const std::string& text);
    void SetCloseVisible(bool visible);
    void SetBannerVisible(bool visible);
    bool FullScreenShown() const;
    bool CloseVisible() const;
    /// Presses the close button as a touch would (tests).
    void ClickClose();

private:
    void EnsureFullScreen();
    void EnsureBanner();
    Ref<GameObject> mFull;
    Ref<Text> mCountdown;
    Ref<GameObject> mClose;
    Ref<Button> mCloseButton;
    Ref<GameObject> mBanner;
    // The close button's handler holds this weakly: a panel replaced before its objects are gone is not called.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

}  // namespace engine::sdk

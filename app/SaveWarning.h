// The line on screen that tells the player their progress is not being saved.
#pragma once

#include "platform/Component.h"
#include "platform/ui/Text.h"

#include <string>

/// Lives on the process-wide start-up object. While the save manager holds progress it could not write
/// (a full disk, a folder that cannot be written), a small line at the top of the screen says so
/// ("progress not saved: disk full"); it goes away once a later save reaches the disk.
class SaveWarning final : public engine::Behaviour {
    ENGINE_COMPONENT(SaveWarning)
public:
    /// The text shown now; empty while nothing is shown.
    const std::string& shown() const { return mShown; }

protected:
    void Update() override;

private:
    void Show(const std::string& text);
    engine::Ref<engine::GameObject> mRoot;
    engine::Ref<engine::Text> mLabel;
    std::string mShown;
};

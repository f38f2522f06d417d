// The player's sound and music switches, as the sound manager reads them.
#pragma once

namespace tolvane {

/// Implemented where the switches are stored (the save); the sound manager asks at every play request.
class ISoundSwitches {
public:
    virtual ~ISoundSwitches() = default;
    virtual bool IsSoundOn() const = 0;
    virtual bool IsMusicOn() const = 0;
};

}  // namespace tolvane

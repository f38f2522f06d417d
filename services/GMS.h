// The reporting service: a process-wide scene object that reports to the maker's server.
#pragma once

#include "foundation/MonoSingleten.h"

#include <string>

/// Made on first use and kept across scenes. This is its start: Init records that reporting started;
/// the periodic reports, the resend queue and the clock sync run on this object.
class GMS final : public tolvane::MonoSingleten<GMS> {
    ENGINE_COMPONENT(GMS)
public:
    /// Preference key of the attribution source name written by the sign-up.
    static constexpr const char* ATTR_KEY = "ATTRIBUTION";
    /// This game's id on the reporting server.
    static constexpr int GAME_ID = 4;

    /// Starts reporting (called once at start-up); records the start on the log and the analytics record.
    void Init();

    bool hasInit = false;
};

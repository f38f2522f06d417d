// What this run of the program was asked to do on its command line, in one record.
#pragma once

#include <cstdint>

/// The application builds this record from the command line before the first scene loads, keeps
/// it for the whole run and hands it over with Use; the battle's auto driver and the town read
/// it. Tests hand over their own. Until then the defaults hold: a person plays.
struct RunOptions {
    /// --auto-battle: the battle button is pressed once a battle scene is ready; headless, the
    /// program ends at the result.
    bool autoBattle = false;
    /// --battles N: battles to play in a row, each paid out with the end panel's Next (0: one).
    std::int64_t battles = 0;
    /// --autoplay: the auto player taps the screens, so the town's own headless fight routine stays away.
    bool playerInCharge = false;
    /// Battles of this run paid out so far, counted by the auto driver against `battles`.
    std::int64_t battlesPaidOut = 0;

    /// This run's record: the one handed over, else the defaults.
    static RunOptions& Current();
    /// Hands over the record the caller owns for the rest of the run (nullptr: the defaults again).
    static void Use(RunOptions* options);
};

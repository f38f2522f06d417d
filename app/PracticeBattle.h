// A practice battle: any stage, with the saved army or one given on the command line, saving nothing.
#pragma once

#include "platform/EventSubscriptions.h"

#include <cstdint>
#include <string>
#include <vector>

/// `fortmerge --stage N [--army 48x25,6]` plays the battle of stage N once. The save is read but
/// never written while it runs: the records change in memory only. After the result the game ends
/// (in the window once the result has been shown).
class PracticeBattle {
public:
    /// One entry of an army text: a unit ID and the number of formation cells it fills.
    struct Cells {
        std::int64_t unitId = 0;
        int count = 1;
        bool operator==(const Cells&) const = default;
    };
    enum class Outcome { None, Won, Lost };

    /// Reads "UNIT[xCOUNT],…" (e.g. "48x25" or "6,6,14x2"); false with the reason in `error` when
    /// the text is malformed or fills more cells than the grid has.
    static bool ParseArmy(const std::string& text, std::vector<Cells>& out, std::string& error);
    /// Formation cells in the order an army fills them: the front row first, each row from its
    /// middle outwards.
    static const std::vector<int>& FillOrder();

    /// Turns the practice on for this run (before the save is first read) and stops every write of the save.
    /// An empty army plays the saved one.
    static void Enable(std::int32_t stage, std::vector<Cells> army);
    static bool IsEnabled() { return sRun.enabled; }
    static std::int32_t stage() { return sRun.stage; }

    /// Once the tables and the save are loaded: puts the stage and the army into the records (in
    /// memory), marks every first-session hint as seen, and returns the battle scene to load. Empty, with an error line, when the battle
    /// cannot be set up (an unknown unit, no scene for the stage, no soldier to fight).
    static std::string Prepare();

    static Outcome outcome() { return sRun.outcome; }
    /// The battle as it ended: one line of key=value fields (stage, result, frames from the
    /// camera's arrival to the last blow, each side's survivors as UNITxFIGURES and their hit
    /// points). Empty until a result is in. Printed on stdout and compared by the golden outcomes.
    static const std::string& resultLine() { return sRun.resultLine; }
    /// Survivors of one side as "ID1xN1,ID2xN2" in ascending ID order, "-" for none.
    static std::string Survivors(const std::vector<std::int64_t>& unitIds);
    /// True once a battle scene of the practice has loaded.
    static bool battleLoaded() { return sRun.battleLoaded; }
    /// The process's exit code: 0 won, 1 lost, 2 when the army names a unit the tables lack;
    /// without a result 3 headless (nothing was played to its end), 0 in the window once the
    /// battle had loaded (the player closed it).
    static int ExitCode(bool headless);

    static void ResetForTests();

private:
    void OnWin(std::int32_t gold);
    void OnLose(std::int32_t gold);
    void OnFightBegins();
    void OnFightEnds(bool fighting);
    static void PrintResult();
    static PracticeBattle& Listener();

    engine::EventSubscriptions mEvents;

    /// This run's practice, from Enable to the result; a new Enable or a reset starts it afresh.
    struct Run {
        bool enabled = false;
        std::int32_t stage = 0;
        std::vector<Cells> army;
        Outcome outcome = Outcome::None;
        bool battleLoaded = false;
        bool badArmy = false;
        std::int64_t fightFrame = -1;
        std::string endState;
        std::string resultLine;
    };
    static Run sRun;
    /// The scene-loaded hook, installed once per process.
    static inline int sSceneHook = 0;
};

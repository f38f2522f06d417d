// The auto player: plays the game through its screens, as a person would, and reports every battle.
#pragma once

#include "app/AutoPlayerEyes.h"
#include "app/AutoPlayerHand.h"
#include "app/AutoPlayerTree.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Lives across scene changes on an object of its own. Each frame it looks at the screen, feeds
/// its tree and lets the tree tick: every purchase, merge and fight is a tap or drag on the touch
/// input. It writes one line per battle and a summary on stdout and ends the run when it
/// has won `target` more stages (exit code 0) or lost the same stage `giveUp` times in a row (1).
class AutoPlayer : public engine::Behaviour {
    ENGINE_COMPONENT(AutoPlayer)
public:
    struct Options {
        int target = 1;
        int giveUp = 5;
        /// Game seconds without a battle after which the player counts as stuck.
        double stallSeconds = 900;
        /// Game seconds the player lets the warehouse fill after each loss in a row.
        double waitPerLoss = 20;
        /// Print the lines on stdout (tests read them from lines()).
        bool print = true;
        AutoPlayerProfile profile = AutoPlayerProfile::Diligent;
        static Options Defaults() { return {}; }
    };

    /// Puts an auto player on a new object that survives scene changes, and drives the town's
    /// clock from the game's real time (advancing with the fixed step), so a seed repeats a run.
    /// That clock is the run's only one: a server's time answer does not move it.
    static AutoPlayer* Begin(const Options& options);
    /// Exit code of the run: 0 reached, 1 stuck, 3 could not start; −1 while playing.
    int exitCode() const { return mExitCode; }

    static void Fields(engine::FieldList<AutoPlayer>&) {}

    const std::vector<std::string>& lines() const { return mLines; }
    bool finished() const { return mFinished; }
    int won() const { return mWon; }
    AutoPlayerTree& tree() { return *mTree; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void TrackGold();
    void CountGestures();
    void CountAdvertisements();
    static std::string FormationText();
    void OnFight();
    void OnResult(bool won);
    void WriteBattleLine();
    void Finish(int code, const char* result);
    void Print(const std::string& line);

    /// Game seconds on a battle screen without a gesture after which the player gives up.
    static constexpr double kIdleSeconds = 30;
    Options mOptions;
    int mExitCode = -1;
    AutoPlayerEyes mEyes;
    AutoPlayerHand mHand;
    std::unique_ptr<AutoPlayerTree> mTree;
    engine::EventSubscriptions mEvents;
    std::vector<std::string> mLines;
    bool mFinished = false;

    AutoPlayerSight::Place mPlace = AutoPlayerSight::Place::Elsewhere;
    double mTownSince = 0;
    double mLastBattleAt = 0;
    size_t mGesturesSeen = 0;
    double mIdleSince = 0;
    bool mSawBattle = false;
    // Gold as the save holds it, and its movements since the previous battle line.
    int64_t mGold = -1, mSpent = 0, mEarned = 0;
    // Since the previous battle line: purchases, the warehouse's gold, boxes opened, advertisements.
    int mBuys = 0, mBoxes = 0, mAds = 0, mVideos = 0;
    int64_t mMine = 0;
    double mMineTapAt = -1;  // game time of the last tap on the warehouse panel's collect button
    int mAdsSeen = 0, mVideosSeen = 0;
    size_t mGesturesCounted = 0;
    std::string mFormation = "-";  // the army that fought, as --army would give it
    // The battle being played.
    int32_t mStage = 0;
    int mAttempt = 0;
    int64_t mGoldBefore = 0, mArmy = 0, mEnemy = 0;
    double mFightAt = -1, mBattleTime = 0;
    int mResult = -1;  // −1 none yet, 0 lost, 1 won
    // The run so far.
    int mWon = 0, mLost = 0, mLostInARow = 0, mLastStageWon = 0;
};

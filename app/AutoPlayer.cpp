// The auto player's run: the tree fed each frame, the battle lines, the end of the run.
#include "app/AutoPlayer.h"

#include "app/AutoPlayerPointer.h"
#include "battle/ArmyValue.h"
#include "battle/BattleController.h"
#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/Utils.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <iostream>

using tolvane::MsgType;
using tolvane::Utils;

// Drives an automated run of the game and scores its battles. Each Update takes one sight of the
// screen, tallies gold, and then feeds and ticks the tree, whose fight callback, together with the
// win and lose messages, fills in the current battle record. A record opens on arrival at the
// formation screen, gets its start time in OnFight and its outcome in OnResult, and is printed on
// the return to town. The win target, the loss limit and the stuck checks all end in Finish, after
// which updates and results are ignored.
AutoPlayer* AutoPlayer::Begin(const Options& options) {
    using namespace std::chrono;
    // The town's timers (timed gold, the box) read this clock: whole seconds from the start plus
    // the game's real time, which headless advances by the fixed step and never by the wall clock.
    const auto start = system_clock::time_point(duration_cast<seconds>(system_clock::now().time_since_epoch()));
    const double realAtStart = engine::Time::realtimeAsDouble();
    // The captures are copies because the closure is called after Begin has returned. With real
    // time 10.0 at the start and 12.5 now, it gives the start plus 2.5 seconds.
    Utils::SetDeviceClock([start, realAtStart] {
        return start + duration_cast<system_clock::duration>(duration<double>(engine::Time::realtimeAsDouble() - realAtStart));
    });
    engine::GameObject* go = engine::GameObject::Create("AutoPlayer");
    engine::GameObject::DontDestroyOnLoad(go);
    auto* player = go->AddComponent<AutoPlayer>();
    if (!engine::Engine::IsHeadless()) go->AddComponent<AutoPlayerPointer>();  // a person watching sees the finger
    player->mOptions = options;
    sExitCode = -1;
    return player;
}

void AutoPlayer::Awake() {
    mTree = std::make_unique<AutoPlayerTree>(mHand);
    mTree->onFight = [this] { OnFight(); };
    mTree->Start();
    mEvents.Listen(MsgType::BATTLE_WIN, [this](int32_t) { OnResult(true); });
    mEvents.Listen(MsgType::BATTLE_LOSE, [this](int32_t) { OnResult(false); });
}

void AutoPlayer::OnDestroy() {
    mEvents.Clear();
    if (mTree) mTree->OnDestroy();
}

void AutoPlayer::Update() {
    if (mFinished) return;
    const double now = engine::Time::timeAsDouble();
    const AutoPlayerSight sight = mEyes.Look();
    using P = AutoPlayerSight::Place;
    // The gold counts from the first screen on: the save's gold appearing during the splash is no income.
    if (sight.place != P::Elsewhere || mGold >= 0) TrackGold();
    if (sight.place != mPlace) {
        // Going from Fight back to Formation keeps the record open, so an outcome already received
        // is not wiped before the town prints it.
        if (sight.place == P::Formation && mPlace != P::Fight) {
            // A battle screen opened: the next battle's numbers start here.
            mSawBattle = true;
            mStage = SaveManager::Instance().playerConfig.NextLevel();
            mAttempt = mLostInARow + 1;
            mGoldBefore = mGold;
            mResult = -1;
            // A negative start time makes OnResult drop any outcome until OnFight has run for this
            // battle.
            mFightAt = -1;
        }
        if (sight.place == P::Town) {
            mTownSince = now;
            if (mResult >= 0) WriteBattleLine();
            // Writing the line may have ended the run, and the tree must not act after that.
            if (mFinished) return;
        }
        mPlace = sight.place;
    }
    if (!mSawBattle && now > 120) {
        engine::Log::Error("autoplay: no battle screen after {:.0f} game seconds", now);
        Finish(3, "stuck");
        return;
    }
    if (now - mLastBattleAt > mOptions.stallSeconds) {
        engine::Log::Error("autoplay: no battle for {:.0f} game seconds; the player is stuck", now - mLastBattleAt);
        Finish(1, "stuck");
        return;
    }
    // The wait grows with the losing streak: at 20 seconds per loss, three losses keep the flag up
    // for 60 seconds from the arrival in town, and a win removes it.
    const bool waitForGold = mLostInARow > 0 && now - mTownSince < mOptions.waitPerLoss * mLostInARow;
    mTree->Feed(sight, waitForGold);
    mTree->Update();
    // A battle screen on which the player finds nothing to do (no soldier, no gold for one) is a dead end.
    if (mHand.gestures().size() != mGesturesSeen || mHand.busy() || sight.place != P::Formation) {
        mGesturesSeen = mHand.gestures().size();
        mIdleSince = now;
    } else if (now - mIdleSince > kIdleSeconds) {
        engine::Log::Error("autoplay: stage {}: nothing to do on the battle screen (no soldier for battle and no gold for one)", mStage);
        Finish(1, "stuck");
    }
}

// Sees only the net change between two calls: 50 earned and 30 spent in between count as 20
// earned. The first call just sets the baseline, since mGold starts at -1.
void AutoPlayer::TrackGold() {
    const int64_t gold = SaveManager::Instance().playerConfig.gold;
    if (mGold >= 0) {
        if (gold < mGold) mSpent += mGold - gold;
        else mEarned += gold - mGold;
    }
    mGold = gold;
}

void AutoPlayer::OnFight() {
    const TableData& tables = DataManager::Instance().csvData;
    mArmy = ArmyValue::Grid(tables, SaveManager::Instance().playerConfig.armyCells);
    mEnemy = 0;
    if (engine::GameObject* go = engine::GameObject::Find("Battle"))
        if (auto* battle = go->GetComponent<BattleController>()) mEnemy = ArmyValue::Formation(tables, battle->enemyFormation());
    mFightAt = engine::Time::timeAsDouble();
    mLastBattleAt = mFightAt;
}

void AutoPlayer::OnResult(bool won) {
    if (mFinished || mFightAt < 0 || mResult >= 0) return;
    mResult = won ? 1 : 0;
    mBattleTime = engine::Time::timeAsDouble() - mFightAt;
}

void AutoPlayer::WriteBattleLine() {
    TrackGold();
    Print(fmt::format("autoplay: stage={} attempt={} army={} enemy={} gold_before={} gold_after={} spent={} earned={} result={} time={:.2f}", mStage,
                      mAttempt, mArmy, mEnemy, mGoldBefore, mGold, mSpent, mEarned, mResult == 1 ? "won" : "lost", mBattleTime));
    // The tallies run from line to line, while gold_before is taken when the battle screen opens,
    // so town income shows in earned but is already part of gold_before.
    mSpent = mEarned = 0;
    mLastBattleAt = engine::Time::timeAsDouble();
    if (mResult == 1) {
        ++mWon;
        mLostInARow = 0;
        mLastStageWon = std::max(mLastStageWon, mStage);
    } else {
        ++mLost;
        ++mLostInARow;
    }
    // Without this, a later return to town with no new battle in between would print the same
    // battle again.
    mResult = -1;
    if (mWon >= mOptions.target) Finish(0, "reached");
    else if (mLostInARow >= mOptions.giveUp) Finish(1, "stuck");
}

void AutoPlayer::Finish(int code, const char* result) {
    Print(fmt::format("autoplay: summary target={} won={} lost={} last_stage={} game_time={:.2f} result={}", mOptions.target, mWon, mLost, mLastStageWon,
                      engine::Time::timeAsDouble(), result));
    mFinished = true;
    sExitCode = code;
    Utils::SetDeviceClock(nullptr);
    engine::Engine::Quit();
}

void AutoPlayer::Print(const std::string& line) {
    mLines.push_back(line);
    engine::Log::Debug("{}", line);
    if (mOptions.print) std::cout << line << std::endl;
}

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
#include "platform/sdk/LocalAdMediationSdk.h"
#include "app/PracticeBattle.h"

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <iostream>

using tolvane::MsgType;
using tolvane::Utils;

// Installs the clock first and the component after it. Awake must already have built mTree by the
// time AddComponent returns, because the profile is set on the tree straight afterwards.
AutoPlayer* AutoPlayer::Begin(const Options& options) {
    using namespace std::chrono;
    // The town's timers (timed gold, the box) read this clock: the game's time in whole seconds at
    // the start plus the game's real time, which headless advances by the fixed step and never by
    // the wall clock. It is the run's only clock: a server's time answer does not pull it back.
    const auto start = system_clock::time_point(seconds(Utils::timestamp()));
    // Baseline for the clock: it reads the start time plus the real time passed since this moment.
    // If realtime was 5.0 here and is 7.5 later, the clock stands 2.5 seconds past the start.
    const double realAtStart = engine::Time::realtimeAsDouble();
    Utils::SetGameClock([start, realAtStart] {
        return start + duration_cast<system_clock::duration>(duration<double>(engine::Time::realtimeAsDouble() - realAtStart));
    });
    engine::GameObject* go = engine::GameObject::Create("AutoPlayer");
    engine::GameObject::DontDestroyOnLoad(go);
    auto* player = go->AddComponent<AutoPlayer>();
    if (!engine::Engine::IsHeadless()) go->AddComponent<AutoPlayerPointer>();  // a person watching sees the finger
    // Awake ran with default options, so the tree was built with the default profile. Copying the
    // options does not reach the tree, hence the separate SetProfile call.
    player->mOptions = options;
    player->mTree->SetProfile(options.profile);
    return player;
}

void AutoPlayer::Awake() {
    mTree = std::make_unique<AutoPlayerTree>(mHand, mOptions.profile);
    mTree->onFight = [this] { OnFight(); };
    mTree->Start();
    mEvents.Listen(MsgType::BATTLE_WIN, [this](int32_t) { OnResult(true); });
    mEvents.Listen(MsgType::BATTLE_LOSE, [this](int32_t) { OnResult(false); });
}

// The event handlers capture this, so they are dropped before the object goes. mTree is null if
// Awake never ran.
void AutoPlayer::OnDestroy() {
    mEvents.Clear();
    if (mTree) mTree->OnDestroy();
}

// One frame runs in a fixed order: look, book gold and advertisements, handle a change of place,
// check for a dead end, then let the tree act and count what it did. The battle bookkeeping relies
// on gold being booked before the change of place is handled.
void AutoPlayer::Update() {
    if (mFinished) return;
    const double now = engine::Time::timeAsDouble();
    const AutoPlayerSight sight = mEyes.Look();
    using P = AutoPlayerSight::Place;
    // The gold counts from the first screen on: the save's gold appearing during the splash is no income.
    if (sight.place != P::Elsewhere || mGold >= 0) TrackGold();
    CountAdvertisements();
    // Runs once per change of place. Coming back to Formation straight from Fight does not open a
    // new battle, so the stage, attempt and starting gold are kept.
    if (sight.place != mPlace) {
        if (sight.place == P::Formation && mPlace != P::Fight) {
            // A battle screen opened: the next battle's numbers start here.
            mSawBattle = true;
            mStage = SaveManager::Instance().playerConfig.NextLevel();
            mAttempt = mLostInARow + 1;
            mGoldBefore = mGold;
            mResult = -1;
            mFightAt = -1;
        }
        if (sight.place == P::Town) {
            mTownSince = now;
            // The line waits for the town instead of being written at the win or loss event, so
            // gold paid out in between still counts towards this battle.
            if (mResult >= 0) WriteBattleLine();
            // Writing the line can end the run; the tree must not get another tick after that.
            if (mFinished) return;
        }
        mPlace = sight.place;
    }
    if (!mSawBattle && now > 120) {
        engine::Log::Error("autoplay: no battle screen after {:.0f} game seconds", now);
        Finish(3, "stuck");
        return;
    }
    // mLastBattleAt moves when a fight starts and when its line is written, so both a long stay in
    // the menus and one overlong fight count against stallSeconds.
    if (now - mLastBattleAt > mOptions.stallSeconds) {
        engine::Log::Error("autoplay: no battle for {:.0f} game seconds; the player is stuck", now - mLastBattleAt);
        Finish(1, "stuck");
        return;
    }
    // The wait grows with the losses in a row and runs from the arrival in town: at 20 seconds per
    // loss, three losses hold the player back for 60 seconds. A win resets it to none.
    const bool waitForGold = mLostInARow > 0 && now - mTownSince < mOptions.waitPerLoss * mLostInARow;
    mTree->Feed(sight, waitForGold);
    mTree->Update();
    // Counted after the tree's tick, so a tap made in this frame is already known when the next
    // frame books the gold it brings.
    CountGestures();
    // A battle screen on which the player finds nothing to do (no soldier, no gold for one) is a dead end.
    if (mHand.gestures().size() != mGesturesSeen || mHand.busy() || sight.place != P::Formation) {
        // A new gesture, a busy hand or any place other than the battle screen restarts the idle
        // time, so only an unbroken kIdleSeconds of doing nothing there ends the run.
        mGesturesSeen = mHand.gestures().size();
        mIdleSince = now;
    } else if (now - mIdleSince > kIdleSeconds) {
        engine::Log::Error("autoplay: stage {}: nothing to do on the battle screen (no soldier for battle and no gold for one)", mStage);
        Finish(1, "stuck");
    }
}

void AutoPlayer::TrackGold() {
    const int64_t gold = SaveManager::Instance().playerConfig.gold;
    // A negative mGold means no baseline yet; the first call only stores one. Later calls book the
    // net change since the last call: 500 gained and 200 spent in between show as 300 earned.
    if (mGold >= 0) {
        if (gold < mGold) mSpent += mGold - gold;
        else mEarned += gold - mGold;
        // The warehouse pays (and saves) the moment its button is pressed.
        if (gold > mGold && mMineTapAt >= 0 && engine::Time::timeAsDouble() - mMineTapAt < 1.0) mMine += gold - mGold, mMineTapAt = -1;
    }
    mGold = gold;
}

// mGesturesCounted is a cursor into the hand's growing list, so each gesture is counted once
// however often this runs.
void AutoPlayer::CountGestures() {
    const auto& gestures = mHand.gestures();
    for (; mGesturesCounted < gestures.size(); ++mGesturesCounted) {
        const std::string& what = gestures[mGesturesCounted].what;
        const std::string& target = gestures[mGesturesCounted].target;
        if (what == "tap BuyBtn") ++mBuys;
        else if (target.ends_with("ReceiveRewardPanel/Bg/Board/BtnReceive")) mMineTapAt = engine::Time::timeAsDouble();
        else if (target.ends_with("BoxRewardPanel/Bg/Board/UIOpen/BtnReceive")) ++mBoxes;
    }
}

void AutoPlayer::CountAdvertisements() {
    // The counts exist only on the local advertisement SDK; with another one, ads and videos stay
    // 0.
    auto* ads = dynamic_cast<engine::sdk::LocalAdMediationSdk*>(&engine::sdk::AdMediationSdk::Instance());
    if (!ads) return;
    const int shown = ads->ShownCount(engine::sdk::AdUnit::Interstitial), videos = ads->ShownCount(engine::sdk::AdUnit::RewardedVideo);
    // Adds only the growth since the last look, so going from 3 to 5 adds 2. A count that went
    // down adds nothing and becomes the new baseline.
    if (shown > mAdsSeen) mAds += shown - mAdsSeen;
    if (videos > mVideosSeen) mVideos += videos - mVideosSeen;
    mAdsSeen = shown;
    mVideosSeen = videos;
}

std::string AutoPlayer::FormationText() {
    // In the practice battle's --army form, squads in the order it fills cells, so the army can be replayed.
    const auto& cells = SaveManager::Instance().playerConfig.armyCells;
    std::string out;
    int64_t run = 0;
    int count = 0;
    // Writes the finished run of equal squads and does nothing before the first one. Squads 7, 7,
    // 12 become "7x2,12".
    auto flush = [&] {
        if (count == 0) return;
        if (!out.empty()) out += ',';
        out += count > 1 ? fmt::format("{}x{}", run, count) : fmt::format("{}", run);
    };
    for (int cell : PracticeBattle::FillOrder()) {
        // Skipped cells do not end a run: 7, an empty cell and 7 still give "7x2".
        if (cell < 0 || cell >= static_cast<int>(cells.size()) || cells[static_cast<size_t>(cell)].armyID <= 0) continue;
        const int64_t id = cells[static_cast<size_t>(cell)].armyID;
        if (id != run) flush(), run = id, count = 0;
        ++count;
    }
    flush();
    return out.empty() ? "-" : out;
}

// Called by the tree through onFight. It records both armies at this moment, since the line is
// written only after the battle.
void AutoPlayer::OnFight() {
    const TableData& tables = DataManager::Instance().csvData;
    mArmy = ArmyValue::Grid(tables, SaveManager::Instance().playerConfig.armyCells);
    // Cleared first, so a missing battle object gives 0 and not the previous enemy's value.
    mEnemy = 0;
    if (engine::GameObject* go = engine::GameObject::Find("Battle"))
        if (auto* battle = go->GetComponent<BattleController>()) mEnemy = ArmyValue::Formation(tables, battle->enemyFormation());
    // A time of 0 or more also arms OnResult, which ignores results while this is negative.
    mFightAt = engine::Time::timeAsDouble();
    mLastBattleAt = mFightAt;
    mFormation = FormationText();
}

void AutoPlayer::OnResult(bool won) {
    // Only the first result after a fight has begun counts; later events for the same battle are
    // ignored.
    if (mFinished || mFightAt < 0 || mResult >= 0) return;
    mResult = won ? 1 : 0;
    mBattleTime = engine::Time::timeAsDouble() - mFightAt;
}

void AutoPlayer::WriteBattleLine() {
    TrackGold();
    Print(fmt::format("autoplay: stage={} attempt={} army={} enemy={} gold_before={} gold_after={} spent={} earned={} result={} time={:.2f} "
                      "buys={} mine={} boxes={} ads={} videos={} clock={:.1f} formation={}",
                      mStage, mAttempt, mArmy, mEnemy, mGoldBefore, mGold, mSpent, mEarned, mResult == 1 ? "won" : "lost", mBattleTime, mBuys, mMine,
                      mBoxes, mAds, mVideos, engine::Time::timeAsDouble(), mFormation));
    // Restarts the tallies for the next line. mGold stays, as it is the baseline for the next
    // change.
    mSpent = mEarned = mMine = 0;
    mBuys = mBoxes = mAds = mVideos = 0;
    mLastBattleAt = engine::Time::timeAsDouble();
    if (mResult == 1) {
        ++mWon;
        mLostInARow = 0;
        mLastStageWon = std::max(mLastStageWon, mStage);
    } else {
        ++mLost;
        ++mLostInARow;
    }
    // Marks the result as written, so the next arrival in town does not report it again.
    mResult = -1;
    if (mWon >= mOptions.target) Finish(0, "reached");
    else if (mLostInARow >= mOptions.giveUp) Finish(1, "stuck");
}

// Prints the summary, then sets mFinished, which stops Update and OnResult from doing anything
// more.
void AutoPlayer::Finish(int code, const char* result) {
    Print(fmt::format("autoplay: summary target={} won={} lost={} last_stage={} game_time={:.2f} result={}", mOptions.target, mWon, mLost, mLastStageWon,
                      engine::Time::timeAsDouble(), result));
    mFinished = true;
    mExitCode = code;
    Utils::SetGameClock(nullptr);
    engine::Engine::Quit();
}

void AutoPlayer::Print(const std::string& line) {
    // Lines are kept even when printing is off, since lines() reads them from here.
    mLines.push_back(line);
    engine::Log::Debug("{}", line);
    if (mOptions.print) std::cout << line << std::endl;
}

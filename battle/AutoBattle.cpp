/*
 * Plays battles without a person: it waits until the battle is ready, presses the battle button,
 * logs the fight's events and, in a run of several battles, presses Next on the end panel. Update
 * does the pressing, while the event handlers log and set the state it reads. BATTLE_END_AD starts
 * the wait for Next, and END_BATTLE then counts the battle as paid out. That count lives in the
 * shared RunOptions, not in this component.
 */
#include "battle/AutoBattle.h"

#include "battle/BattleController.h"
#include "battle/BattleSupport.h"
#include "data/PlayerConfig.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/RunOptions.h"
#include "platform/Engine.h"
#include "platform/RunStatus.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "units/BattleClock.h"

using engine::EventBus;
using engine::Log;
using tolvane::MsgType;

namespace {
constexpr float kNextDelay = 0.5f;  // seconds the panel is looked at before Next
}  // namespace

// Seconds since the battle button was pressed.
static float Fought() { return engine::Time::Seconds(BattleClock::Ns()); }

void AutoBattle::Awake() {
    mEvents.Listen(MsgType::BATTLE_INFO, this, &AutoBattle::OnBattleInfo);
    mEvents.Listen(MsgType::ENEMY_WALKING_OUT_CASTLE, this, &AutoBattle::OnWalkingOut);
    mEvents.Listen(MsgType::CAMERA_START_MOVE, this, &AutoBattle::OnCameraStartMove);
    mEvents.Listen(MsgType::CAMERA_ARRIVED, this, &AutoBattle::OnCameraArrived);
    mEvents.Listen(MsgType::BATTLE_WIN, this, &AutoBattle::OnWin);
    mEvents.Listen(MsgType::BATTLE_LOSE, this, &AutoBattle::OnLose);
    mEvents.Listen(MsgType::BATTLE_END_AD, this, &AutoBattle::OnEndAd);
    mEvents.Listen(MsgType::END_BATTLE, this, &AutoBattle::OnEndBattle);
}

// The listeners were registered with this object as receiver, so they have to go before it does.
void AutoBattle::OnDestroy() { mEvents.Clear(); }

void AutoBattle::Update() {
    // A run of battles takes each one's gold on its end panel, as a player pressing Next.
    if (mResultAt >= 0 && engine::Time::sceneRealtime() - mResultAt > kNextDelay) {
        // A negative value means no press is pending. It is reset before the click, so one end
        // panel gets one press.
        mResultAt = -1;
        engine::GameObject* next = engine::GameObject::Find("NextBtn");
        engine::Button* button = next && next->activeInHierarchy() ? next->GetComponent<engine::Button>() : nullptr;
        if (button) {
            Log::Info("auto battle: pressing Next");
            button->Click();
        } else {
            engine::RunStatus::Fail("auto battle: the end panel has no Next button");
            engine::Engine::Quit();
        }
    }
    // Everything below happens once per component; the Next press stands above this line because
    // it comes after the battle button was pressed.
    if (mPressed) return;
    auto* battle = GetComponent<BattleController>();
    // Frames are counted only once the battle is ready. With mPressDelay 0 the first ready frame
    // counts 1 and returns, and the second counts 2 and goes on.
    if (!battle || !battle->isReady()) return;
    // One more frame, so the screen has seen the set-up broadcasts before the button is pressed.
    if (++mFramesReady < 2 + mPressDelay) return;
    // The new-cell panel covers the set-up; a player collects the cell before pressing Battle.
    if (engine::GameObject* panel = engine::GameObject::Find("UnlockGrid"); panel && panel->activeInHierarchy()) {
        if (engine::Button* get = panel->GetComponentInChildren<engine::Button>()) {
            Log::Info("auto battle: collecting the new cell");
            get->Click();
        }
    }
    // Set before the click, so that OnBattleInfo already logs the counts which the click itself
    // may bring about.
    mPressed = true;
    Log::Info("auto battle: stage {}, {} enemies against {} knights; pressing the battle button", BattleSupport::Player().NextLevel(),
              battle->GetEnemyArmy().size(), battle->GetKnightArmy().size());
    // The screen's own button when there is one, so the screen follows as for a person.
    engine::GameObject* btn = engine::GameObject::Find("BattleBtn");
    engine::Button* button = btn && btn->activeInHierarchy() ? btn->GetComponent<engine::Button>() : nullptr;
    if (button) button->Click();
    else EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    // Checked after the press. An empty army is reported as a failed run and marked finished at
    // once, without waiting for a result event.
    if (battle->GetKnightArmy().empty()) {
        mFinished = true;
        engine::RunStatus::Fail("auto battle: no soldier for battle");
    }
}

void AutoBattle::OnBattleInfo(int32_t enemies, int32_t knights) {
    // Repeated broadcasts with the same counts are dropped, so the log gets a line only when a
    // number changes. Counts that arrive before the press are remembered but not logged.
    if (enemies == mEnemies && knights == mKnights) return;
    mEnemies = enemies;
    mKnights = knights;
    if (mPressed) Log::Info("auto battle: {:.2f} s: enemies {}, knights {}", Fought(), enemies, knights);
}

void AutoBattle::OnWalkingOut() { Log::Info("auto battle: the enemies walk out of the castle"); }

void AutoBattle::OnCameraStartMove() { Log::Info("auto battle: {:.2f} s: the enemies stand in line, the camera moves", Fought()); }

void AutoBattle::OnCameraArrived() { Log::Info("auto battle: {:.2f} s: the camera arrived, the fight begins", Fought()); }

void AutoBattle::OnWin(int32_t gold) {
    // A practice battle (the save is read-only) wins no stage: its records change in memory only.
    if (SaveManager::Instance().readOnly())
        Log::Info("auto battle: {:.2f} s: battle won, kill gold {}; a practice, so no stage is won and nothing is saved",
                  Fought(), gold);
    else
        Log::Info("auto battle: {:.2f} s: battle won, kill gold {}, stages won now {}", Fought(), gold,
                  BattleSupport::Player().curLevelID);
}

void AutoBattle::OnLose(int32_t gold) { Log::Info("auto battle: {:.2f} s: battle lost, kill gold {}", Fought(), gold); }

void AutoBattle::OnEndAd(int32_t) {
    // In a run of battles the end panel still has to be pressed, so only the time is noted for
    // Update. A single battle is finished here, and only a headless run quits; otherwise the panel
    // stays on the screen.
    if (RunOptions::Current().battles > 0) {
        mResultAt = engine::Time::sceneRealtime();
        return;
    }
    mFinished = true;
    if (engine::Engine::IsHeadless()) engine::Engine::Quit();
}

void AutoBattle::OnEndBattle() {
    RunOptions& run = RunOptions::Current();
    if (run.battles <= 0) return;
    mFinished = true;
    // With battles = 3 the count goes 1, 2, 3 over three payouts, and the third one quits. A
    // single battle, with battles at 0, has already returned above.
    ++run.battlesPaidOut;
    Log::Info("auto battle: battle {} of {} paid out, gold {}", run.battlesPaidOut, run.battles, BattleSupport::Player().gold);
    if (run.battlesPaidOut >= run.battles) engine::Engine::Quit();
}

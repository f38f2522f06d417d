// The home panel: its stage map, its buttons and the gold it pays for won gold stages.
#include "menus/MainMenuHomeContrl.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/GoldOutputDefine.h"
#include "data/SaveManager.h"
#include "data/StageRewards.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "menus/LevelInfoItem.h"
#include "menus/MainMenuController.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"

using tolvane::MsgType;
using tolvane::SoundManager;
using tolvane::Utils;

// Runs the home panel from the saved progress. Awake subscribes to the gold events and places the
// counter, then Start connects the buttons, fills the gold label and builds the stage map. A won
// gold stage arrives as an event at FlyGolds, which pays first, plays the coins and then
// broadcasts the refresh that updates this label and the tab bar's. The save is the one source of
// the amount shown; the panel keeps no copy.
void MainMenuHomeContrl::Awake() {
    mEvents.Listen(MsgType::GOLD_LEVEL_FLY_ICON, this, &MainMenuHomeContrl::FlyGolds);
    // Gold paid elsewhere in the town (the warehouse, a box) shows on this counter too.
    mEvents.Listen(MsgType::REFRESH_MAINMENU_GOLD, this, &MainMenuHomeContrl::SetGolds);
    SetGoldSliderPos();
}

void MainMenuHomeContrl::Start() {
    if (auto* b = btnFight.Get()) {
        // Marks this as the button that Space presses, as the menu's own fight button does.
        b->mainButton = true;
        b->onClick.AddListener([this] { OnClickFight(); });
    }
    if (auto* b = btnSetting.Get()) b->onClick.AddListener([this] { OnClickSetting(); });
    if (auto* b = mBtn.Get()) b->onClick.AddListener([this] { OnClickBtn(); });
    SetGolds();
    OnInit();
}

// The tab bar destroys this panel when it slides to another tab, so neither the subscriptions nor
// the endless wiggle may outlive it.
void MainMenuHomeContrl::OnDestroy() {
    mEvents.Clear();
    if (mIdle) mIdle->Kill();
}

void MainMenuHomeContrl::SetGolds() {
    if (auto* t = goldText.Get()) t->text = engine::FormatNumber(SaveManager::Instance().playerConfig.gold);
}

void MainMenuHomeContrl::OnInit() {
    engine::Transform* parent = lvInfoParent ? &lvInfoParent.Get()->transform() : nullptr;
    if (!parent) return;
    // The map shows the group of five stages that holds the next one.
    const int won = SaveManager::Instance().playerConfig.curLevelID;
    engine::Log::Info("town: stages won {0}, next stage {1}", won, won + 1);
    for (int i = 1; i <= 5; ++i) {
        engine::GameObject* go = Utils::CreateGameObjectWithName(kLevelItem, parent);
        if (!go) {
            engine::Log::Error("menu: the stage item {} is missing", kLevelItem);
            return;
        }
        go->setName("Level" + std::to_string(i));
        if (auto* item = go->GetComponent<LevelInfoItem>()) {
            // Handed over before OnInIt, so the item already has its target when it sets itself
            // up.
            item->boxEndPos = boxEndPos;
            // Integer division finds the start of the group: with 7 won, 7 / 5 * 5 = 5 and the
            // items show stages 6 to 10. With 5 won the map has already moved on to 6 to 10, while
            // 4 won still shows 1 to 5.
            item->OnInIt(won / 5 * 5 + i);
        }
    }
}

// Plays no click here because EnterNextStage does.
void MainMenuHomeContrl::OnClickFight() { MainMenuController::EnterNextStage(); }

void MainMenuHomeContrl::OnClickSetting() {
    SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    engine::EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
}

void MainMenuHomeContrl::OnClickBtn() { engine::EventBus::Broadcast(MsgType::ON_CLICK_WAREROOM); }

void MainMenuHomeContrl::SetGoldSliderPos() {
    const int next = SaveManager::Instance().playerConfig.NextLevel();
    // Past the last designed stage the counter keeps the position of that stage's row.
    const int id = next <= GlobalConstant::MaxStageNum ? next : GlobalConstant::MaxStageNum;
    const GoldOutputDefine* row = DataManager::Instance().csvData.GetGoldOutputByID(id);
    engine::RectTransform* slider = mSliderTrans.Get();
    // The position needs x, y and z. Without a row, a slider or three values the counter stays
    // where the prefab put it, and the coin below still wiggles.
    if (row && slider && row->GlodIconPostion.size() >= 3) {
        const engine::Vector3 world(row->GlodIconPostion[0], row->GlodIconPostion[1], row->GlodIconPostion[2]);
        const auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
        const engine::Vector3 local = Utils::World2Canvas(canvas, world);
        slider->setAnchoredPosition({local.x, local.y});
    }
    if (engine::GameObject* icon = goldIcon.Get()) PlayIdleAni(&icon->transform());
}

void MainMenuHomeContrl::PlayIdleAni(engine::Transform* target) {
    using engine::tw::Rotate;
    // Ends an earlier wiggle first, so that two sequences don't turn the same coin against each
    // other.
    if (mIdle) mIdle->Kill();
    mIdle = engine::Sequence::Create();
    // The end strokes turn 30 degrees in 0.1 s and the middle ones 60 in 0.2 s, so the speed stays
    // at 300 degrees a second. The last angle is 0, which lets the loop restart without a jump.
    const float angles[] = {-30, 30, -30, 30, -30, 0};
    const float times[] = {0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.1f};
    for (int i = 0; i < 6; ++i) mIdle->Append(Rotate(target, {0, 0, angles[i]}, times[i])->SetEase(engine::Ease::Linear));
    // The strokes add up to 1 s, and this pause makes the round 6 s.
    mIdle->AppendInterval(5.0f);
    mIdle->SetLoops(-1);
}

void MainMenuHomeContrl::FlyGolds(int64_t golds, engine::Vector3 position, std::function<void()> callBack) {
    // The gold and the mark that it was paid go to disk together, before any coin moves.
    StageReward reward;
    reward.kind = StageRewardKind::Gold;
    reward.gold = golds;
    StageRewards::PayOnMap(reward, SaveManager::Instance().playerConfig.curLevelID);
    // Holds its own copy of callBack, because the coins can land after FlyGolds has returned.
    auto arrived = [this, callBack] {
        SoundManager::Instance().PlaySoundByName(GlobalConstant::goldFly);
        engine::EventBus::Broadcast(MsgType::REFRESH_MAINMENU_GOLD);
        SetGolds();
        if (callBack) callBack();
    };
    FlyIconAnim* fly = flyIcon.Get();
    // Without the animation the ending runs at once, so the labels and the caller's callBack don't
    // depend on it.
    if (!fly) {
        arrived();
        return;
    }
    if (engine::GameObject* start = fly->posStart.Get()) start->transform().setPosition(position);
    // Set before Play, so the handler is in place however soon the flight ends.
    fly->Complete = arrived;
    fly->Play();
}

// The tab bar: one panel at a time, made anew on each switch and slid in beside the old one.
#include "menus/MainMenuTabsContrl.h"

#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "menus/AlertTipsController.h"
#include "menus/TabsBtnItem.h"
#include "platform/Log.h"
#include "platform/Translation.h"
#include "platform/input/BackKey.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

using tolvane::MsgType;
using tolvane::SoundManager;
using tolvane::Utils;

// Makes a new panel for the chosen tab, slides it in and destroys the old one when the slide ends.
// A click on Home or Troops runs OpenPanel, which moves the current panel to the previous slot;
// setCurClickBtn then records the tabs, resizes the buttons and starts the slide. mIsMoveing
// blocks both clicks meanwhile, since there is one slot for an outgoing panel. Awake measures the
// button size and slide width before Start opens Home. The gold label follows its own message.
void MainMenuTabsContrl::Awake() {
    if (!tasBtnItems.empty()) {
        const float barWidth = content ? content.Get()->rect().width : 720.0f;
        float height = 0;
        if (TabsBtnItem* first = tasBtnItems.front().Get())
            if (auto* r = first->GetComponent<engine::RectTransform>()) height = r->rect().height;
        mBtnOriginalSize = {barWidth / static_cast<float>(tasBtnItems.size()), height};
    }
    if (auto* own = GetComponent<engine::RectTransform>()) moveWidth = own->rect().width;
    mBtnCount = static_cast<int>(tasBtnItems.size());
    mEvents.Listen(MsgType::REFRESH_MAINMENU_GOLD, this, &MainMenuTabsContrl::RefreshGolds);
}

void MainMenuTabsContrl::Start() {
    RefreshGolds();
    if (tasBtnItems.size() > 1)
        if (TabsBtnItem* home = tasBtnItems[1].Get()) home->OnClickHome(true);
    // The back key on another tab goes to the town's main tab first, as a phone's back does; only
    // there does the town ask whether to quit. Added after the question's own handler (made in
    // Awake), so it is asked first; panels opened over a tab come later still and close first.
    mBackKey = engine::BackKey::Add([this] {
        if (_curClickBtn == ButtonType::Home) return false;
        OnClickHome();  // nothing during a slide: the key is still taken, not a quit question
        return true;
    });
}

void MainMenuTabsContrl::Update() {
    const bool left = engine::Input::GetKeyDown(engine::KeyCode::ShoulderLeft), right = engine::Input::GetKeyDown(engine::KeyCode::ShoulderRight);
    if (left == right || mIsMoveing) return;
    int at = -1;
    for (size_t i = 0; i < tasBtnItems.size(); ++i)
        if (TabsBtnItem* t = tasBtnItems[i].Get(); t && t->btnType == _curClickBtn) at = static_cast<int>(i);
    const int next = at + (right ? 1 : -1);
    if (at < 0 || next < 0 || next >= static_cast<int>(tasBtnItems.size())) return;
    TabsBtnItem* tab = tasBtnItems[static_cast<size_t>(next)].Get();
    auto* button = tab ? tab->GetComponent<engine::Button>() : nullptr;
    auto* rt = tab ? tab->GetComponent<engine::RectTransform>() : nullptr;
    if (!button || !rt) return;
    // A panel or a dim over the tab bar keeps the tabs where they are, as it would for a finger.
    engine::ui::UpdateLayout();
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    if (engine::EventSystem::HandlerAt(engine::Vector2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2)) == button) button->Click();
}

void MainMenuTabsContrl::OnDestroy() {
    mEvents.Clear();
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    if (mGoldCount) mGoldCount->Kill();
}

void MainMenuTabsContrl::setCurClickBtn(ButtonType type) {
    // The old tab is kept before it is overwritten, because OnSwitchPanel compares the two to
    // choose the side of the slide.
    preClickBtn = _curClickBtn;
    _curClickBtn = type;
    OnClickButton(type);
}

void MainMenuTabsContrl::RefreshGolds() {
    engine::Text* t = goldText.Get();
    if (!t) return;
    const int64_t gold = SaveManager::Instance().playerConfig.gold;
    if (mGoldCount) mGoldCount->Kill();
    mGoldCount.reset();
    // Gold coming in counts up on the counter; spending and the first showing change it at once.
    if (mShownGold >= 0 && gold > mShownGold)
        mGoldCount = engine::tw::Count(t, mShownGold, gold, kGoldCountSeconds);
    else
        t->text = engine::FormatNumber(gold);
    mShownGold = gold;
}

bool MainMenuTabsContrl::OpenPanel(const char* path, ButtonType type) {
    engine::Transform* parent = panelParent ? &panelParent.Get()->transform() : &transform();
    engine::GameObject* panel = Utils::CreateGameObjectWithName(path, parent);
    if (!panel) {
        engine::Log::Error("menu: the panel {} is missing", path);
        return false;
    }
    panel->SetActive(false);
    // Both slots have to be shifted before setCurClickBtn, because that call leads straight into
    // OnSwitchPanel, which reads them.
    mPreUIPanel = mCurUIPanel;
    mCurUIPanel = panel;
    setCurClickBtn(type);
    return true;
}

void MainMenuTabsContrl::OnClickHome(bool isInit) {
    if (mIsMoveing || (_curClickBtn == ButtonType::Home && mCurUIPanel)) return;
    if (!OpenPanel(kHomePanel, ButtonType::Home)) return;
    if (!isInit) SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
}

void MainMenuTabsContrl::OnClickTroops() {
    // The panel test matters before the first opening: _curClickBtn starts as Troops although no
    // panel exists yet, and the tab must still be able to open.
    if (mIsMoveing || (_curClickBtn == ButtonType::Troops && mCurUIPanel)) return;
    if (!OpenPanel(kCardPanel, ButtonType::Troops)) return;
    SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
}

void MainMenuTabsContrl::OnClickTask() {
    SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    AlertTipsController::ShowTips(N_("Coming Soon!"), {0, 0});
}

void MainMenuTabsContrl::OnClickButton(ButtonType type) {
    for (auto& item : tasBtnItems)
        if (TabsBtnItem* t = item.Get()) t->SetButtonSize(t->btnType == type, mBtnOriginalSize);
    OnSwitchPanel();
}

void MainMenuTabsContrl::OnSwitchPanel() {
    engine::GameObject* cur = mCurUIPanel.Get();
    engine::GameObject* pre = mPreUIPanel.Get();
    // At the first opening there is no old panel, so the new one simply appears without a slide.
    if (!cur || !pre) {
        if (cur) cur->SetActive(true);
        return;
    }
    if (auto* a = mAni.Get()) a->Play("CanvasTabsAni");
    engine::Transform* curRoot = cur->transform().Find("UIRoot");
    engine::Transform* preRoot = pre->transform().Find("UIRoot");
    if (!curRoot || !preRoot) {
        engine::Log::Error("menu: a panel has no UIRoot child");
        cur->SetActive(true);
        // With no roots to move, the switch is made at once. mIsMoveing has not been set yet, so
        // the tabs keep responding.
        engine::GameObject::Destroy(pre);
        mPreUIPanel = {};
        return;
    }
    mIsMoveing = true;
    const engine::Vector3 p = preRoot->localPosition(), c = curRoot->localPosition();
    // The new tab lies left of the old one: it comes in from the left and pushes the old one right.
    const float side = _curClickBtn < preClickBtn ? -1.0f : 1.0f;
    // From Home (1) to Troops (0) side is -1: with a moveWidth of 720 and both roots at 0, the new
    // root starts at -720 and the old one leaves towards 720.
    curRoot->setLocalPosition({c.x + side * moveWidth, c.y, c.z});
    cur->SetActive(true);
    engine::tw::LocalMove(preRoot, {p.x - side * moveWidth, p.y, p.z}, moveTime);
    // Both slides last moveTime, so one completion step serves for both. It destroys the old panel
    // and empties its slot before clearing the flag that lets the next switch begin.
    engine::tw::LocalMove(curRoot, {0, 0, 0}, moveTime)->OnComplete([this] {
        if (engine::GameObject* old = mPreUIPanel.Get()) engine::GameObject::Destroy(old);
        mPreUIPanel = {};
        mIsMoveing = false;
    });
}

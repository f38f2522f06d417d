// The menu's tab bar (Troops, Home, Task): switches the panel under it with a short slide, and
// shows the player's gold.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/anim/Animation.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <vector>

class TabsBtnItem;

enum class ButtonType : int { Troops = 0, Home = 1, Task = 2 };

class MainMenuTabsContrl final : public engine::Behaviour {
    ENGINE_COMPONENT(MainMenuTabsContrl)
public:
    /// Seconds the gold counter takes to count up to gold just paid.
    static constexpr float kGoldCountSeconds = 0.6f;
    static constexpr const char* kHomePanel = "Prefabs/UI/MainMenuHome";
    static constexpr const char* kCardPanel = "Prefabs/UI/MainMenuCard";

    std::vector<engine::Ref<TabsBtnItem>> tasBtnItems;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::Animation> mAni;
    /// Where the panels are made (default: this object).
    engine::Ref<engine::GameObject> panelParent;
    float moveWidth = 720;
    float moveTime = 0.1f;

    static void Fields(engine::FieldList<MainMenuTabsContrl>& f) {
        f.Add("tasBtnItems", &MainMenuTabsContrl::tasBtnItems, "the tab buttons in bar order; index 1 is Home")
            .Add("content", &MainMenuTabsContrl::content, "the tab bar's rectangle")
            .Add("goldText", &MainMenuTabsContrl::goldText, "label with the saved gold")
            .Add("mAni", &MainMenuTabsContrl::mAni, "animation holding the clip CanvasTabsAni")
            .Add("panelParent", &MainMenuTabsContrl::panelParent, "where panels are made (default: this object)")
            .Add("moveTime", &MainMenuTabsContrl::moveTime, "seconds of the slide between panels");
    }

    ButtonType curClickBtn() const { return _curClickBtn; }
    /// Records the old tab in preClickBtn, selects `type` and switches the panels.
    void setCurClickBtn(ButtonType type);
    ButtonType preClickBtn = ButtonType::Home;

    void OnClickButton(ButtonType type);
    void OnSwitchPanel();
    void RefreshGolds();
    /// Opens the panel of a tab (Troops or Home) as its button would; ignored during a slide or
    /// when that tab is already shown. Task only shows "Coming Soon!".
    void OnClickHome(bool isInit = false);
    void OnClickTroops();
    void OnClickTask();

    bool isMoveing() const { return mIsMoveing; }
    engine::GameObject* curUIPanel() const { return mCurUIPanel.Get(); }

protected:
    void Awake() override;
    void Start() override;
    /// The shoulder keys press the tab beside the current one, when a finger could.
    void Update() override;
    void OnDestroy() override;

private:
    /// Makes the panel of a tab from its template, hidden; it becomes the current one.
    bool OpenPanel(const char* path, ButtonType type);

    ButtonType _curClickBtn = ButtonType::Troops;
    engine::Vector2 mBtnOriginalSize{0, 0};
    int mBtnCount = 0;
    engine::Ref<engine::GameObject> mPreUIPanel, mCurUIPanel;
    bool mIsMoveing = false;
    int mBackKey = 0;
    engine::EventSubscriptions mEvents;
    int64_t mShownGold = -1;  // what the counter shows, -1 before the first refresh
    engine::TweenPtr mGoldCount;
};

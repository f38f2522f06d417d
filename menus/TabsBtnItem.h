// One button of the menu's tab bar; its highlight shows while its tab is selected.
#pragma once

#include "menus/MainMenuTabsContrl.h"
#include "platform/ui/Button.h"

class TabsBtnItem final : public engine::Behaviour {
    ENGINE_COMPONENT(TabsBtnItem)
public:
    ButtonType btnType = ButtonType::Home;
    engine::Ref<engine::GameObject> goSelect;
    engine::Ref<MainMenuTabsContrl> tabsContrl;
    float widthOffset = 20;
    float heightOffset = 0;

    static void Fields(engine::FieldList<TabsBtnItem>& f) {
        f.Add("btnType", &TabsBtnItem::btnType, "0 Troops, 1 Home, 2 Task")
            .Add("goSelect", &TabsBtnItem::goSelect, "highlight shown while the tab is selected")
            .Add("tabsContrl", &TabsBtnItem::tabsContrl, "the tab bar")
            .Add("widthOffset", &TabsBtnItem::widthOffset, "kept for layouts; unused")
            .Add("heightOffset", &TabsBtnItem::heightOffset, "kept for layouts; unused");
    }

    void AddListen();
    /// Shows the highlight when selected (the size is left as it is).
    void SetButtonSize(bool isSelect, engine::Vector2 size);
    void OnClickTroops();
    void OnClickHome(bool isInit = false);
    void OnClickTask();
    engine::RectTransform* rect() const { return mRect.Get(); }
    engine::Button* button() const { return btn.Get(); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::RectTransform> mRect;
};

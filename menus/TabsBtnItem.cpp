// Tab buttons: each binds its click to its own tab.
#include "menus/TabsBtnItem.h"

// The Button reference must be filled before AddListen runs, because AddListen returns without
// binding anything when btn is empty.
void TabsBtnItem::Awake() {
    mRect = GetComponent<engine::RectTransform>();
    btn = GetComponent<engine::Button>();
    AddListen();
}

void TabsBtnItem::AddListen() {
    engine::Button* b = btn.Get();
    if (!b) return;
    // btnType is read once, here, so changing it later leaves the old click handler in place; a
    // value without a case gets no handler.
    switch (btnType) {
        case ButtonType::Troops: b->onClick.AddListener([this] { OnClickTroops(); }); break;
        case ButtonType::Home: b->onClick.AddListener([this] { OnClickHome(false); }); break;
        case ButtonType::Task: b->onClick.AddListener([this] { OnClickTask(); }); break;
    }
}

// The size argument is ignored, and a button without goSelect simply shows no highlight.
void TabsBtnItem::SetButtonSize(bool isSelect, engine::Vector2) {
    if (engine::GameObject* g = goSelect.Get()) g->SetActive(isSelect);
}

void TabsBtnItem::OnClickTroops() {
    if (auto* t = tabsContrl.Get()) t->OnClickTroops();
}

void TabsBtnItem::OnClickHome(bool isInit) {
    if (auto* t = tabsContrl.Get()) t->OnClickHome(isInit);
}

void TabsBtnItem::OnClickTask() {
    if (auto* t = tabsContrl.Get()) t->OnClickTask();
}

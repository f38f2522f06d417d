// A canvas of its own above every screen, made the first time it is needed.
#include "app/SaveWarning.h"

#include "data/SaveManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

// Polls the save manager's unsaved text and mirrors it on screen. mShown holds the text handled
// last, so Show, with its log line, runs only when the text differs. An empty text hides the
// panel; the first other one builds it, and later ones reuse it.
void SaveWarning::Update() {
    const std::string text = SaveManager::Instance().UnsavedText();
    if (text != mShown) Show(text);
}

void SaveWarning::Show(const std::string& text) {
    // Recorded before the empty case returns, so a hidden warning also counts as handled and
    // Update does not call again.
    mShown = text;
    if (text.empty()) {
        if (auto* root = mRoot.Get()) root->SetActive(false);
        return;
    }
    engine::Log::Error("{}", text);
    if (!mRoot.Get()) {
        auto* root = engine::GameObject::Create("SaveWarning", &gameObject()->transform());
        root->AddComponent<engine::Canvas>()->sortingOrder = 31000;
        auto* panel = engine::GameObject::Create("Panel", &root->transform());
        auto* rt = panel->AddComponent<engine::RectTransform>();
        // Both y anchors are 1 and x runs from 0 to 1, so the strip spans the top edge; sizeDelta
        // is then 40 less than the parent's width and a height of 52.
        rt->anchorMin = engine::Vector2(0, 1);
        rt->anchorMax = engine::Vector2(1, 1);
        rt->pivot = engine::Vector2(0.5f, 1);
        rt->sizeDelta = engine::Vector2(-40, 52);
        rt->setAnchoredPosition(engine::Vector2(0, -20));
        panel->AddComponent<engine::Image>()->color = engine::Color(0.55f, 0.05f, 0.05f, 0.85f);
        auto* label = engine::GameObject::Create("Text", &panel->transform());
        auto* lrt = label->AddComponent<engine::RectTransform>();
        lrt->anchorMin = engine::Vector2(0, 0);
        lrt->anchorMax = engine::Vector2(1, 1);
        lrt->sizeDelta = engine::Vector2(-16, -8);
        auto* t = label->AddComponent<engine::Text>();
        t->fontSize = 26;
        t->alignment = engine::TextAnchor::MiddleCenter;
        t->color = engine::Color(1, 1, 1, 1);
        mRoot = engine::Ref<engine::GameObject>(root);
        mLabel = engine::Ref<engine::Text>(t);
    }
    mRoot.Get()->SetActive(true);
    if (auto* l = mLabel.Get()) l->text = text;
}

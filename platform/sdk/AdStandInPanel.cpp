// The stand-in's advertisement panel and banner strip, built from the interface toolkit. Their labels
// translate like the game's own, so the panel speaks the player's language.
#include "platform/sdk/AdStandInPanel.h"

#include "platform/GameObject.h"
#include "platform/Translation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::sdk {

namespace {

// Builds two separate object trees, the full-screen panel and the banner strip, and afterwards
// shows or hides them by switching their root objects on and off. Both roots are marked to survive
// scene changes, and the panel object keeps references to the parts it changes later. The show
// calls build a tree when its reference is empty, while the countdown and close-button setters do
// nothing until the panel exists, so ShowFullScreen has to come first.
GameObject* RootCanvas(const char* name, int order) {
    GameObject* go = GameObject::Create(name);
    GameObject::DontDestroyOnLoad(go);
    auto* c = go->AddComponent<Canvas>();
    c->sortingLayerName = "Top";
    c->sortingOrder = order;
    go->AddComponent<RectTransform>();
    return go;
}

// On an axis where both anchors are equal, size is the plain size. Where they span the parent it
// is added to the parent's extent, so {0, 0.5} to {1, 0.5} with size {-60, 120} is 60 narrower
// than the parent and 120 high.
RectTransform* Child(GameObject* parent, const char* name, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->sizeDelta = size;
    rt->setAnchoredPosition(pos);
    return rt;
}

Text* Label(GameObject* parent, const char* name, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size, const std::string& text, int fontSize) {
    auto* t = Child(parent, name, aMin, aMax, pos, size)->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color{1, 1, 1, 1};
    // Labels take no touches, so a press on the word "Close" reaches the button beneath it.
    t->raycastTarget = false;
    return t;
}

}  // namespace

void AdStandInPanel::EnsureFullScreen() {
    if (mFull.Get()) return;
    GameObject* root = RootCanvas("AdStandIn", 1000);
    auto* back = Child(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>();
    back->color = Color{0.08f, 0.09f, 0.12f, 0.97f};  // takes the touches meant for the game below
    Label(root, "Title", {0, 0.5f}, {1, 0.5f}, {0, 120}, {-60, 120}, "", 56);
    Label(root, "Note", {0, 0.5f}, {1, 0.5f}, {0, 20}, {-60, 60}, N_("a stand-in of the advertisement service"), 26);
    mCountdown = Label(root, "Countdown", {0, 0.5f}, {1, 0.5f}, {0, -80}, {-60, 80}, "", 40);
    RectTransform* close = Child(root, "Close", {1, 1}, {1, 1}, {-110, -80}, {180, 90});
    auto* img = close->gameObject()->AddComponent<Image>();
    img->color = Color{0.85f, 0.85f, 0.88f, 1};
    Label(close->gameObject(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, N_("Close"), 34)->color = Color{0.1f, 0.1f, 0.12f, 1};
    auto* button = close->gameObject()->AddComponent<Button>();
    // The root can outlive this panel object, so the weak pointer is tested before onClose is read
    // through this.
    button->onClick.AddListener([this, alive = std::weak_ptr<int>(mAlive)] {
        if (!alive.expired() && onClose) onClose();
    });
    mClose = close->gameObject();
    mCloseButton = button;
    mFull = root;
    root->SetActive(false);
}

void AdStandInPanel::EnsureBanner() {
    if (mBanner.Get()) return;
    // One below the full-screen panel's 1000, so an advertisement covers the banner.
    GameObject* root = RootCanvas("AdBanner", 999);
    RectTransform* strip = Child(root, "Strip", {0, 0}, {1, 0}, {0, 50}, {0, 100});
    strip->gameObject()->AddComponent<Image>()->color = Color{0.95f, 0.8f, 0.25f, 1};
    Label(strip->gameObject(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, N_("Banner advertisement (stand-in)"), 30)->color = Color{0.15f, 0.1f, 0.05f, 1};
    mBanner = root;
    root->SetActive(false);
}

void AdStandInPanel::ShowFullScreen(const std::string& title) {
    EnsureFullScreen();
    // The title is found by its object name, which must match the one given in EnsureFullScreen;
    // otherwise the text silently stays empty.
    if (auto* t = mFull.Get()->transform().Find("Title")) t->gameObject()->GetComponent<Text>()->text = title;
    mFull.Get()->SetActive(true);
}

void AdStandInPanel::HideFullScreen() {
    if (GameObject* f = mFull.Get()) f->SetActive(false);
}

void AdStandInPanel::SetCountdown(const std::string& text) {
    if (Text* t = mCountdown.Get(); t && t->text != text) t->text = text;
}

void AdStandInPanel::SetCloseVisible(bool visible) {
    if (GameObject* c = mClose.Get(); c && c->activeSelf() != visible) c->SetActive(visible);
}

void AdStandInPanel::SetBannerVisible(bool visible) {
    // Hiding a banner that was never built must not build one.
    if (!visible && !mBanner.Get()) return;
    EnsureBanner();
    if (mBanner.Get()->activeSelf() != visible) mBanner.Get()->SetActive(visible);
}

bool AdStandInPanel::FullScreenShown() const { return mFull.Get() && mFull.Get()->activeSelf(); }

// The button's own active flag stays set while its root is hidden, so the panel is checked too.
bool AdStandInPanel::CloseVisible() const { return FullScreenShown() && mClose.Get() && mClose.Get()->activeSelf(); }

void AdStandInPanel::ClickClose() {
    if (Button* b = mCloseButton.Get(); b && CloseVisible()) b->Click();
}

}  // namespace engine::sdk

// The demo screen's life: cards from the army atlas, the coin's loop, counters and the countdown.
#include "app/UiDemo.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/SpriteAtlas.h"

#include <fmt/format.h>

#include <cmath>

using namespace engine;

namespace {
// Drives the demo screen: Start copies a card template once per unit, starts the tweens and wires
// the volume slider, and Update then runs only the countdown. Each widget reference is tested
// before use, so a scene may leave some out. The coin's endless sequence is kept in a member so
// that OnDestroy can stop it.
struct DemoUnit {
    const char* icon;
    const char* name;
    int stars;
};
constexpr DemoUnit kUnits[] = {
    {"Infantry_3", "Swordsman", 3}, {"Archer_2", "Archer", 2},  {"Spearman_4", "Spearman", 4},    {"Mage_5", "Mage", 5},
    {"Cavalry_6", "Rider", 6},      {"Catapult_1", "Catapult", 1}, {"HeavyInfantry_2", "Guard", 2}, {"Infantry_8", "Hero", 8},
};
}  // namespace

void UiDemo::FillCards() {
    GameObject* tmpl = cardTemplate.Get();
    RectTransform* list = cardList.Get();
    if (!tmpl || !list) return;
    // The template itself stays hidden; each copy is switched on by itself below.
    tmpl->SetActive(false);
    for (const DemoUnit& u : kUnits) {
        GameObject* card = GameObject::Instantiate(tmpl, &list->transform());
        card->SetActive(true);
        card->setName(u.name);
        // Children are looked up by name and skipped when absent. Infantry_3 gives the sprites
        // head_Infantry_3 and head_kind_Infantry_3.
        if (Transform* t = card->transform().Find("Portrait"))
            if (auto* img = t->gameObject()->GetComponent<Image>()) img->setSprite(std::string("ArmyIconAtlas:head_") + u.icon);
        if (Transform* t = card->transform().Find("Kind"))
            if (auto* img = t->gameObject()->GetComponent<Image>()) img->setSprite(std::string("ArmyIconAtlas:head_kind_") + u.icon);
        if (Transform* t = card->transform().Find("Name"))
            if (auto* txt = t->gameObject()->GetComponent<Text>()) txt->text = u.name;
        // A card has five star slots: 3 stars fill S1 to S3 and leave two empty, while the Hero's
        // 8 are capped at 5.
        for (int s = 1; s <= 5; ++s)
            if (Transform* t = card->transform().Find("Stars/S" + std::to_string(s)))
                if (auto* img = t->gameObject()->GetComponent<Image>())
                    img->setSprite(std::string("UI/UiAtlas:") + (s <= std::min(u.stars, 5) ? "star" : "star_empty"));
    }
}

void UiDemo::Start() {
    FillCards();
    // With the default 60 seconds it starts at 42.
    mCountdownLeft = countdownSeconds * 0.7f;  // a countdown already running
    if (Text* t = goldText.Get()) tw::Count(t, 0, 12500, 1.5f)->SetEase(Ease::OutCubic);
    if (RectTransform* c = coin.Get()) {
        // Pop, settle with a spin, rest: for ever.
        mCoinSequence = Sequence::Create();
        // Join runs the spin alongside the settling, so one round lasts 0.15 + 0.35 + 1.2 = 1.7
        // seconds.
        mCoinSequence->Append(tw::Scale(&c->transform(), 1.35f, 0.15f)->SetEase(Ease::OutQuad))
            ->Append(tw::Scale(&c->transform(), 1.0f, 0.35f)->SetEase(Ease::OutBack))
            ->Join(tw::RotateBy(&c->transform(), {0, 0, -360}, 0.35f)->SetEase(Ease::OutCubic))
            ->AppendInterval(1.2f);
        mCoinSequence->SetLoops(-1)->SetTarget(c);
    }
    if (RectTransform* b = battleButton.Get()) tw::Scale(&b->transform(), 1.06f, 0.6f)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
    if (RectTransform* s = star.Get()) tw::RotateBy(&s->transform(), {0, 0, -360}, 4.0f)->SetEase(Ease::Linear)->SetLoops(-1);
    if (Slider* v = volume.Get()) {
        auto show = [this](float value) {
            if (Text* t = volumeText.Get()) t->text = fmt::format("{}%", static_cast<int>(std::lround(value * 100)));
        };
        v->onValueChanged.AddListener(show);
        // Called once by hand, since the listener waits for a change; 0.456 reads 46%.
        show(v->value());
    }
}

void UiDemo::Update() {
    mCountdownLeft -= Time::deltaTime();
    // Adding the length instead of resetting to it keeps the overshoot: -0.01 becomes 59.99.
    if (mCountdownLeft <= 0) mCountdownLeft += countdownSeconds;
    if (Image* img = countdown.Get()) img->fillAmount = countdownSeconds > 0 ? mCountdownLeft / countdownSeconds : 0;
    if (Text* t = countdownText.Get()) {
        // Rounded up, so 0.3 seconds left still reads 0:01 and 59.2 reads 1:00.
        const int s = static_cast<int>(std::ceil(mCountdownLeft));
        t->text = fmt::format("{}:{:02}", s / 60, s % 60);
    }
}

void UiDemo::OnDestroy() {
    // Null when the scene had no coin.
    if (mCoinSequence) mCoinSequence->Kill();
}

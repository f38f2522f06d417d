/*
 * Fills one unit card from its army row, reports a tap on it over the event bus, and switches its
 * chosen look on and off. OnInit leaves the card at zero scale with its effect hidden; the panel's
 * opening sequence grows it, and OnSelect sets the scale after that. A tap changes nothing here:
 * the card broadcasts itself, and the panel answers by calling OnSelect on each of its cards.
 */
#include "menus/BoxRewardCard.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "foundation/MsgType.h"
#include "menus/MenuMsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"

using tolvane::MsgType;
using tolvane::Utils;

void BoxRewardCard::OnInit(int64_t id, const engine::GameObject* effect, engine::Transform* holder) {
    armyId = id;
    transform().setLocalScale({0, 0, 0});
    knightArmy = DataManager::Instance().csvData.GetKnightArmyByID(id);
    if (!knightArmy) return;
    if (auto* img = mCardIcon.Get()) Utils::LoadSpriteFromAltas("ArmyIconAtlas", "head_" + knightArmy->Icon, img);
    if (auto* t = armyName.Get()) t->text = knightArmy->SoldierName;
    if (engine::GameObject* stars = mStars.Get()) {
        engine::Transform& st = stars->transform();
        // A star is on while its index is below QualityLv: at level 3 with five children, 0 to 2
        // show and 3 and 4 are hidden.
        for (int i = 0; i < st.childCount(); ++i) st.GetChild(i)->gameObject()->SetActive(i < knightArmy->QualityLv);
    }
    ShowHighlights(false);
    if (effect && holder) {
        mEffect = Utils::PlayEffectNoDestroy(effect, holder);
        if (mEffect) mEffect->SetActive(false);
    }
}

void BoxRewardCard::Start() {
    if (auto* b = mBtn.Get()) b->onClick.AddListener([this] { OnClick(); });
}

// The effect was made with the holder given to OnInit, not with this card, so the card destroys it
// itself.
void BoxRewardCard::OnDestroy() {
    if (mEffect) engine::GameObject::Destroy(mEffect);
    mEffect = nullptr;
}

void BoxRewardCard::OnClick() { engine::EventBus::Broadcast(tolvane::MenuMsgType::REFRESH_REWARD_CARD, this); }

void BoxRewardCard::ShowHighlights(bool on) {
    engine::GameObject* stars = mStars.Get();
    if (!stars) return;
    engine::Transform& st = stars->transform();
    for (int i = 0; i < st.childCount(); ++i) {
        engine::Transform* star = st.GetChild(i);
        if (star->childCount() > 0) star->GetChild(0)->gameObject()->SetActive(on);
    }
}

void BoxRewardCard::OnSelect(bool selected) {
    const float s = selected ? 1.1f : 0.9f;
    transform().setLocalScale({s, s, s});
    if (engine::GameObject* glow = mGlow.Get()) glow->SetActive(selected);
    if (mEffect) {
        mEffect->SetActive(selected);
        // The card has flown since OnInit, so the effect is brought to where it stands now.
        if (selected) mEffect->transform().setPosition(transform().position());
    }
    ShowHighlights(selected);
}

void BoxRewardCard::OnGuide() { ShowHighlights(true); }

void BoxRewardCard::HideEffect() {
    if (mEffect) mEffect->SetActive(false);
    if (engine::GameObject* glow = mGlow.Get()) glow->SetActive(false);
}

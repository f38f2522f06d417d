// One of the three unit cards of an opened reward box: portrait, name and stars; tapping selects it.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <vector>

class KnightArmyDefine;

class BoxRewardCard final : public engine::Behaviour {
    ENGINE_COMPONENT(BoxRewardCard)
public:
    engine::Ref<engine::Image> mCardIcon;
    engine::Ref<engine::Text> armyName;
    engine::Ref<engine::GameObject> mStars;  // holder of the star objects, each with its highlight as first child
    engine::Ref<engine::Button> mBtn;
    engine::Ref<engine::GameObject> mGlow;  // shown behind the chosen card
    const KnightArmyDefine* knightArmy = nullptr;
    int64_t armyId = 0;
    engine::GameObject* mEffect = nullptr;

    static void Fields(engine::FieldList<BoxRewardCard>& f) {
        f.Add("mCardIcon", &BoxRewardCard::mCardIcon, "the unit's portrait")
            .Add("armyName", &BoxRewardCard::armyName, "the unit's name")
            .Add("mStars", &BoxRewardCard::mStars, "holder of the stars")
            .Add("mBtn", &BoxRewardCard::mBtn, "selects the card")
            .Add("mGlow", &BoxRewardCard::mGlow, "the glow of the chosen card");
    }

    void OnInit(int64_t id, const engine::GameObject* effect, engine::Transform* holder);
    void OnClick();
    void OnSelect(bool selected);
    void OnGuide();
    void HideEffect();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowHighlights(bool on);
};

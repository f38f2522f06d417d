// The interface demo scene ("UiDemo"): every widget of the toolkit on one screen in the game's art,
// with a looping tween sequence on the gold coin, counters, a countdown and a scroll list of units.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class UiDemo final : public engine::Behaviour {
    ENGINE_COMPONENT(UiDemo)
public:
    engine::Ref<engine::RectTransform> coin;
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::RectTransform> battleButton;
    engine::Ref<engine::RectTransform> star;
    engine::Ref<engine::Image> countdown;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Slider> volume;
    engine::Ref<engine::Text> volumeText;
    engine::Ref<engine::RectTransform> cardList;
    engine::Ref<engine::GameObject> cardTemplate;
    /// Seconds of the countdown.
    float countdownSeconds = 60;

    static void Fields(engine::FieldList<UiDemo>& f) {
        f.Add("coin", &UiDemo::coin, "the gold counter's coin, bounced and spun by the looping sequence")
            .Add("goldText", &UiDemo::goldText, "the gold counter, counting up")
            .Add("battleButton", &UiDemo::battleButton, "pulses")
            .Add("star", &UiDemo::star, "turns for ever")
            .Add("countdown", &UiDemo::countdown, "a radially filled image emptied over the countdown")
            .Add("countdownText", &UiDemo::countdownText, "the countdown's minutes and seconds")
            .Add("volume", &UiDemo::volume, "slider shown in volumeText")
            .Add("volumeText", &UiDemo::volumeText, "the slider's value in per cent")
            .Add("cardList", &UiDemo::cardList, "scroll content that gets one card per unit")
            .Add("cardTemplate", &UiDemo::cardTemplate, "a card: Portrait, Kind, Name and Stars/S1..S5 below it")
            .Add("countdownSeconds", &UiDemo::countdownSeconds, "length of the countdown, seconds");
    }

    /// The looping sequence on the coin (tests).
    const engine::SequencePtr& coinSequence() const { return mCoinSequence; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FillCards();
    engine::SequencePtr mCoinSequence;
    float mCountdownLeft = 0;
};

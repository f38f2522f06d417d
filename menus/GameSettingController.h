// The settings panel: the music and sound switches, the language, the text size and the effects,
// saved and applied the moment they are pressed.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

/// Each switch is a pair of buttons, one shown while on (pressing it turns off), one while off.
class GameSettingController final : public engine::Behaviour {
    ENGINE_COMPONENT(GameSettingController)
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> closeBtn, musicOnBtn, musicOffBtn, soundOnBtn, soundOffBtn;
    engine::Ref<engine::Button> languageBtn, textSizeBtn, effectsBtn;
    engine::Ref<engine::Text> languageText, textSizeText, effectsText;

    static void Fields(engine::FieldList<GameSettingController>& f) {
        f.Add("panel", &GameSettingController::panel, "the panel, hidden until asked for")
            .Add("closeBtn", &GameSettingController::closeBtn, "closes the panel")
            .Add("musicOnBtn", &GameSettingController::musicOnBtn, "shown while music is on; turns it off")
            .Add("musicOffBtn", &GameSettingController::musicOffBtn, "shown while music is off; turns it on")
            .Add("soundOnBtn", &GameSettingController::soundOnBtn, "shown while sounds are on; turns them off")
            .Add("soundOffBtn", &GameSettingController::soundOffBtn, "shown while sounds are off; turns them on")
            .Add("languageBtn", &GameSettingController::languageBtn, "steps to the next language")
            .Add("languageText", &GameSettingController::languageText, "the language in use")
            .Add("textSizeBtn", &GameSettingController::textSizeBtn, "steps to the next text size")
            .Add("textSizeText", &GameSettingController::textSizeText, "the text size in use")
            .Add("effectsBtn", &GameSettingController::effectsBtn, "steps to the next strength of screen effects")
            .Add("effectsText", &GameSettingController::effectsText, "the strength of screen effects");
    }

    /// The languages offered: catalog code ("" follows the system) and the name players look for
    /// (in its own language; the system's entry is translated).
    struct LanguageChoice {
        const char* code;
        const char* name;
    };
    static const std::vector<LanguageChoice>& Languages();
    static constexpr int kTextSizes[] = {100, 125, 150};

    GameSettingController() = default;

    void ShowPanel();
    void ClosePanel();
    void OnClickMusicOn();
    void OnClickMusicOff();
    void OnClickSoundOn();
    void OnClickSoundOff();
    void OnClickLanguage();
    void OnClickTextSize();
    void OnClickEffects();
    bool panelShown() const { return panel.Get() && panel.Get()->activeSelf(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowSwitches();
    void ShowChoices();
    engine::EventSubscriptions mEvents;
    int mBackKey = 0;  // the back key's handler while the panel shows
};

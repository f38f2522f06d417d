// The settings panel: the music and sound switches, saved the moment they are pressed.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"

/// Each switch is a pair of buttons, one shown while on (pressing it turns off), one while off.
class GameSettingController final : public engine::Behaviour {
    ENGINE_COMPONENT(GameSettingController)
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> closeBtn, musicOnBtn, musicOffBtn, soundOnBtn, soundOffBtn;

    static void Fields(engine::FieldList<GameSettingController>& f) {
        f.Add("panel", &GameSettingController::panel, "the panel, hidden until asked for")
            .Add("closeBtn", &GameSettingController::closeBtn, "closes the panel")
            .Add("musicOnBtn", &GameSettingController::musicOnBtn, "shown while music is on; turns it off")
            .Add("musicOffBtn", &GameSettingController::musicOffBtn, "shown while music is off; turns it on")
            .Add("soundOnBtn", &GameSettingController::soundOnBtn, "shown while sounds are on; turns them off")
            .Add("soundOffBtn", &GameSettingController::soundOffBtn, "shown while sounds are off; turns them on");
    }

    GameSettingController() = default;

    void ShowPanel();
    void ClosePanel();
    void OnClickMusicOn();
    void OnClickMusicOff();
    void OnClickSoundOn();
    void OnClickSoundOff();
    bool panelShown() const { return panel.Get() && panel.Get()->activeSelf(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowSwitches();
    engine::EventSubscriptions mEvents;
    int mBackKey = 0;  // the back key's handler while the panel shows
};

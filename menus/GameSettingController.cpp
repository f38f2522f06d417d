/*
 * Drives the settings panel: a message opens it, and each button changes one value of the shared
 * globalConfig, redraws the panel from it and saves. The panel keeps no copy of the settings, so
 * the configuration has to be changed before ShowSwitches or ShowChoices runs. The back-key
 * handler exists only between ShowPanel and ClosePanel, which leaves the key to others while the
 * panel is hidden.
 */
#include "menus/GameSettingController.h"

#include "platform/input/BackKey.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/Translation.h"

#include <algorithm>

using tolvane::MsgType;
using tolvane::SoundManager;

namespace {
void Click() { SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click); }
void Shown(engine::Ref<engine::Button>& b, bool on) {
    if (auto* x = b.Get()) x->gameObject()->SetActive(on);
}
GlobalConfig& Global() { return SaveManager::Instance().globalConfig; }
void Save() {
    // A failed save is only logged: the new setting stays in memory and holds for this session.
    if (!SaveManager::Instance().SaveGloableCfg()) engine::Log::Error("settings: the switches could not be saved");
}
}  // namespace

void GameSettingController::Awake() {
    // Listening starts here and not in ShowPanel, because the message is what opens the hidden
    // panel.
    mEvents.Listen(MsgType::SHOW_SETTING_PANEL, this, &GameSettingController::ShowPanel);
    if (auto* b = closeBtn.Get()) b->onClick.AddListener([this] { ClosePanel(); });
    if (auto* b = musicOnBtn.Get()) b->onClick.AddListener([this] { OnClickMusicOn(); });
    if (auto* b = musicOffBtn.Get()) b->onClick.AddListener([this] { OnClickMusicOff(); });
    if (auto* b = soundOnBtn.Get()) b->onClick.AddListener([this] { OnClickSoundOn(); });
    if (auto* b = soundOffBtn.Get()) b->onClick.AddListener([this] { OnClickSoundOff(); });
    if (auto* b = languageBtn.Get()) b->onClick.AddListener([this] { OnClickLanguage(); });
    if (auto* b = textSizeBtn.Get()) b->onClick.AddListener([this] { OnClickTextSize(); });
    if (auto* b = effectsBtn.Get()) b->onClick.AddListener([this] { OnClickEffects(); });
    if (auto* p = panel.Get()) p->SetActive(false);
}

void GameSettingController::OnDestroy() {
    mEvents.Clear();
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
}

void GameSettingController::ShowPanel() {
    // The message may come while the panel is already open; the handler is then kept as it is and
    // only the switches are redrawn.
    if (auto* p = panel.Get()) p->SetActive(true);
    // While the panel shows, the back key closes it first.
    if (!mBackKey) mBackKey = engine::BackKey::Add([this] {
        ClosePanel();
        return true;
    });
    ShowSwitches();
}

void GameSettingController::ClosePanel() {
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    Click();
    if (auto* p = panel.Get()) p->SetActive(false);
}

void GameSettingController::ShowSwitches() {
    // Both buttons of a pair read the same flag, so one is shown exactly when the other is hidden.
    Shown(musicOnBtn, Global().isMusicOn);
    Shown(musicOffBtn, !Global().isMusicOn);
    Shown(soundOnBtn, Global().isSoundOn);
    Shown(soundOffBtn, !Global().isSoundOn);
    ShowChoices();
}

const std::vector<GameSettingController::LanguageChoice>& GameSettingController::Languages() {
    // TRANSLATORS: the language setting's first choice: the game speaks the computer's language.
    static const std::vector<LanguageChoice> kLanguages = {{"", N_("System")},  {"en", "English"},  {"de", "Deutsch"}, {"es", "Español"},
                                                           {"fr", "Français"}, {"pt_BR", "Português (Brasil)"}, {"ru", "Русский"}};
    return kLanguages;
}

void GameSettingController::ShowChoices() {
    if (auto* t = languageText.Get()) {
        const std::string& chosen = Global().language;
        const auto& all = Languages();
        // The comparison is of text, not of pointers, since one side is a std::string. A saved
        // code that is not offered, say "it", ends at all.end() and is shown as System.
        const auto it = std::find_if(all.begin(), all.end(), [&](const LanguageChoice& c) { return chosen == c.code; });
        if (it == all.end() || it->code[0] == '\0') {
            t->SetLocalized(N_("System"));
        } else {
            t->translate = false;  // a language's own name reads the same in every language
            t->text = it->name;
        }
    }
    // TRANSLATORS: a text size in per cent, as in "125%".
    if (auto* t = textSizeText.Get()) t->SetLocalized(N_("{0}%"), {std::to_string(Global().textSize)});
    if (auto* t = effectsText.Get()) {
        // TRANSLATORS: how strong the screen's flashes and shakes are: off, low or full.
        static const char* const kNames[] = {N_("Off"), N_("Low"), N_("Full")};
        // The clamp keeps a saved value outside 0 to 2 from reading past the names: 7 shows Full,
        // -1 shows Off.
        t->SetLocalized(kNames[std::clamp(Global().effects, 0, 2)]);
    }
}

void GameSettingController::OnClickLanguage() {
    Click();
    const auto& all = Languages();
    const auto it = std::find_if(all.begin(), all.end(), [&](const LanguageChoice& c) { return Global().language == c.code; });
    // The modulo wraps the list of seven: from the last entry, index 6, (6 + 1) % 7 gives 0, the
    // system's language. A code not in the list starts again at 0 too.
    const size_t next = it == all.end() ? 0 : (static_cast<size_t>(it - all.begin()) + 1) % all.size();
    Global().language = all[next].code;
    // The language is switched before the broadcasts, so that listeners redrawing their numbers
    // already find the new one.
    engine::Translation::SetLanguage(Global().language);
    // The gold counters write their digits the new language's way.
    engine::EventBus::Broadcast(MsgType::REFRESH_MAINMENU_GOLD);
    engine::EventBus::Broadcast(MsgType::REFRESH_GOLD);
    ShowChoices();
    Save();
}

void GameSettingController::OnClickTextSize() {
    Click();
    const auto* end = std::end(kTextSizes);
    const auto* it = std::find(std::begin(kTextSizes), end, Global().textSize);
    // Steps 100, 125, 150 and back to 100; a saved size not in the list, say 110, also goes to
    // 100. The test for end comes first because it + 1 may not be formed from end.
    Global().textSize = it == end || it + 1 == end ? kTextSizes[0] : *(it + 1);
    // The setting is in per cent and the scale is a factor: 125 becomes 1.25.
    engine::Text::SetTextScale(static_cast<float>(Global().textSize) / 100.0f);
    ShowChoices();
    Save();
}

void GameSettingController::OnClickEffects() {
    Click();
    // Clamped before the step, so a stray value rejoins the cycle: 2 goes to 0, and 7 counts as 2
    // and goes to 0 as well.
    Global().effects = (std::clamp(Global().effects, 0, 2) + 1) % 3;
    ShowChoices();
    Save();
}

void GameSettingController::OnClickMusicOn() {
    Click();
    SoundManager::Instance().StopMusic();
    Global().isMusicOn = false;
    ShowSwitches();
    Save();
}

void GameSettingController::OnClickMusicOff() {
    Click();
    Global().isMusicOn = true;
    ShowSwitches();
    Save();
    // Started last, when the flag is already on. It is the main city's track that plays, not
    // whatever was stopped earlier.
    SoundManager::Instance().PlayMusicByName(GlobalConstant::main_city_bgm, false);
}

void GameSettingController::OnClickSoundOn() {
    Click();
    SoundManager::Instance().StopAllSound();
    Global().isSoundOn = false;
    ShowSwitches();
    Save();
}

void GameSettingController::OnClickSoundOff() {
    Click();
    // Playing sounds are stopped before the flag comes on.
    SoundManager::Instance().StopAllSound();
    Global().isSoundOn = true;
    ShowSwitches();
    Save();
}

// Global settings record and its operations.
#include "data/GlobalConfig.h"

#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "platform/SaveFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace {
// Spells a flag as a word for `ToString`; joining the bool itself would not give readable text.
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

void GlobalConfig::DefaultValue() {
    isSoundOn = true;
    isMusicOn = true;
    sendSignUp = false;
}

// `assign` discards whatever cards the record held, so this suits a new record only. Writing slot
// 0 needs `TotalCardsCount` to be at least 1.
void GlobalConfig::InitUnlockCards() {
    unlockCards.assign(GlobalConstant::TotalCardsCount, 0);
    unlockCards[0] = GlobalConstant::DefaultSoldierID;
}

// With [1, 0, 0, ...] a call for card 4 gives [1, 4, 0, ...]; a second call for 4 returns before
// the save, so repeats cost no write.
void GlobalConfig::AddUnlockCard(std::int64_t armyId) {
    if (IsOwnCard(armyId)) return;
    auto slot = std::find(unlockCards.begin(), unlockCards.end(), 0);
    if (slot != unlockCards.end()) *slot = armyId;
    SaveManager::Instance().SaveGloableCfg();
}

// Scans the raw slots, so an ID of 0 matches as long as one slot is free.
bool GlobalConfig::IsOwnCard(std::int64_t cardID) const {
    return std::find(unlockCards.begin(), unlockCards.end(), cardID) != unlockCards.end();
}

std::string GlobalConfig::ToString() const {
    return std::string("GlobalConfig") + " isSoundOn=" + TrueFalse(isSoundOn) + " isMusicOn=" + TrueFalse(isMusicOn) +
           " sendSignUp=" + TrueFalse(sendSignUp) + "\n";
}

// The keys are the ones `FromJson` reads back; renaming one here alone would make that setting
// load as its default.
nlohmann::json GlobalConfig::ToJson() const {
    return {{"isSoundOn", isSoundOn}, {"isMusicOn", isMusicOn}, {"unlockCards", unlockCards}, {"sendSignUp", sendSignUp},
            {"language", language},   {"textSize", textSize},   {"effects", effects}};
}

GlobalConfig GlobalConfig::Defaults() {
    GlobalConfig c;
    c.DefaultValue();
    c.InitUnlockCards();
    return c;
}

// Looks at types, not ranges. `language` is left out because `FromJson` ignores an unusable one.
bool GlobalConfig::CheckTypes(const nlohmann::json& j, std::string& why) {
    using Kind = engine::SaveFile::FieldKind;
    if (!j.is_object()) {
        why = "not a record";
        return false;
    }
    return engine::SaveFile::CheckFields(
        j, {{"isSoundOn", Kind::Boolean}, {"isMusicOn", Kind::Boolean}, {"sendSignUp", Kind::Boolean}, {"unlockCards", Kind::List}, {"textSize", Kind::Integer}, {"effects", Kind::Integer}},
        why);
}

GlobalConfig GlobalConfig::FromJson(const nlohmann::json& j) {
    GlobalConfig c = Defaults();
    engine::SaveFile::ReadField(j, "isSoundOn", c.isSoundOn);
    engine::SaveFile::ReadField(j, "isMusicOn", c.isMusicOn);
    engine::SaveFile::ReadField(j, "sendSignUp", c.sendSignUp);
    // Preferences out of their range go back to the default rather than failing the record.
    if (j.is_object() && j.contains("language") && j["language"].is_string()) {
        const std::string lang = j["language"].get<std::string>();
        // "pt_BR" passes while "pt-BR" leaves the default. The cast matters because `isalnum` is
        // undefined for negative char values.
        const bool plain = lang.size() <= 16 && std::all_of(lang.begin(), lang.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
        if (plain) c.language = lang;
    }
    if (engine::SaveFile::ReadField(j, "textSize", c.textSize) && c.textSize != 100 && c.textSize != 125 && c.textSize != 150) c.textSize = 100;
    if (engine::SaveFile::ReadField(j, "effects", c.effects) && (c.effects < 0 || c.effects > 2)) c.effects = 2;
    if (j.is_object() && j.contains("unlockCards") && j["unlockCards"].is_array()) {
        const auto& cards = j["unlockCards"];
        // Grows but does not shrink: a list of 9 gives 9 slots, while [1, 3] fills two and leaves
        // the remaining defaults.
        if (cards.size() > c.unlockCards.size()) c.unlockCards.resize(cards.size(), 0);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            // A slot that is not a number reads as free rather than failing the whole record.
            const auto& v = cards[i];
            c.unlockCards[i] = v.is_number_integer() ? v.get<std::int64_t>() : 0;
        }
    }
    return c;
}

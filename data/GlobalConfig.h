// The saved global settings: sound and music switches, language, text size and effects, owned unit
// cards, the sign-up flag.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

class GlobalConfig {
public:
    bool isSoundOn = false;
    bool isMusicOn = false;
    std::vector<std::int64_t> unlockCards;  // IDs of the owned unit cards; 0 = free slot
    bool sendSignUp = false;                // the sign-up request has been triggered
    std::string language;                   // "" follows the system; "de", "pt_BR", ... the player's choice
    std::int32_t textSize = 100;            // per cent: 100, 125 or 150
    std::int32_t effects = 2;               // screen shake and flashes: 0 off, 1 low, 2 full

    /// Sound and music on, sign-up not sent (the cards are left as they are).
    void DefaultValue();
    /// unlockCards = [DefaultSoldierID, 0, ...], TotalCardsCount long.
    void InitUnlockCards();
    /// Writes the card into the first free slot unless it is owned already; saves the global record
    /// when it was added or when there was no free slot.
    void AddUnlockCard(std::int64_t armyId);
    bool IsOwnCard(std::int64_t cardID) const;
    /// "GlobalConfig isSoundOn=True isMusicOn=True sendSignUp=False\n"
    std::string ToString() const;

    bool operator==(const GlobalConfig&) const = default;

    /// Every field by name.
    nlohmann::json ToJson() const;
    /// A new record: the defaults, then every field present in `j`. Slots beyond TotalCardsCount that a
    /// file holds are kept, so no owned card is dropped.
    static GlobalConfig FromJson(const nlohmann::json& j);
    /// True when every field `j` holds has the type the game writes; false with the field in `why`.
    static bool CheckTypes(const nlohmann::json& j, std::string& why);
    /// The record of a first start: DefaultValue() and InitUnlockCards().
    static GlobalConfig Defaults();
};

// The player's language: texts looked up in the message catalogs (gettext's .mo files), chosen by the
// system's locale or by the player, and changed while the game runs.
//
// How to use:
//   Translation::Init("fortmerge", {generated + "/locale", prefix + "/share/locale"});
//   Translation::SetLanguage("de");                 // "" follows the system (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)
//   label->text = N_("Next");                       // a label translates what it is given (see Text)
//   Translation::Format(N_("Stage {0}"), {"5"});     // "Stufe 5"
// English is the source language: a text without a translation shows as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Marks a text for the catalog without translating it here (the label or a later Tr does).
#define N_(s) s

namespace engine {

class Translation {
public:
    /// Binds the catalogs of `domain` to the first folder of `localeDirs` that holds one
    /// (<dir>/<lang>/LC_MESSAGES/<domain>.mo) and applies the system's language. A game without
    /// catalogs shows its texts as written.
    static void Init(const std::string& domain, const std::vector<std::string>& localeDirs);
    /// The folder the catalogs were found in ("" when none was).
    static const std::string& CatalogDir();

    /// "de", "pt_BR", ...: the player's choice; "" goes back to the system's language. Texts drawn
    /// from now on are in the new language (Generation() moves on).
    static void SetLanguage(const std::string& code);
    /// The choice as given to SetLanguage ("" for the system's).
    static const std::string& Chosen();
    /// The language in use: "en" when no catalog of the wanted languages is there.
    static const std::string& Language();
    /// The system's languages in order of preference, from LANGUAGE (a colon list) or else the first
    /// set of LC_ALL, LC_MESSAGES and LANG; "C" and "POSIX" mean English. Codes as in catalog folders
    /// ("pt_BR", "de"; encodings and modifiers dropped).
    static std::vector<std::string> SystemLanguages();
    /// Moves on at every change of language; cached translations of an older one are stale.
    static uint64_t Generation();

    /// The translation of a text, or the text itself.
    static std::string Tr(std::string_view msgid);
    /// The translation of a text counted by n (the language's plural rule picks the form).
    static std::string TrPlural(std::string_view singular, std::string_view plural, int64_t n);
    /// Tr(msgid) with {0}, {1}, ... filled by args. A translation whose placeholders do not fit its
    /// arguments is not used: the English text is (logged once).
    static std::string Format(std::string_view msgid, const std::vector<std::string>& args);
    /// The same for a counted text; {0} may be used for the count's own place.
    static std::string FormatPlural(std::string_view singular, std::string_view plural, int64_t n, const std::vector<std::string>& args);

    /// Places in a plain text ("{0}" etc.) filled by args; false when the text does not fit them.
    static bool Fill(std::string_view pattern, const std::vector<std::string>& args, std::string& out);

    /// Tests: no catalogs, the system's language, English.
    static void Reset();
};

}  // namespace engine

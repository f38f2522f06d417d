// One message catalog (a .mo file as msgfmt writes it) read into memory: the browser's way to the
// translations, where the C library's gettext cannot follow the player's choice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

class MoCatalog {
public:
    /// Largest catalog read; the game's are a few kilobytes.
    static constexpr std::size_t kMaxBytes = 4u << 20;

    /// Reads the file; `language` ("ru", "pt_BR", ...) picks the plural rule. False with the reason
    /// in `error` for a missing, short or damaged file (the catalog is then empty).
    bool Load(const std::string& path, const std::string& language, std::string& error);
    /// Reads a catalog's bytes (Load without the file).
    bool Parse(const std::string& bytes, const std::string& language, std::string& error);

    /// The translation of msgid (plural: of the pair msgid/plural counted by n), or the English
    /// text when the catalog has none.
    std::string Find(const std::string& msgid, const std::string& plural, unsigned long n, bool counted) const;
    /// Which of a language's plural forms a count takes (gettext's rules for the game's languages).
    static int PluralForm(const std::string& language, unsigned long n);
    std::size_t size() const { return mEntries.size(); }

private:
    std::unordered_map<std::string, std::string> mEntries;  // msgid -> translation (forms split by NUL)
    std::string mLanguage;
};

}  // namespace engine

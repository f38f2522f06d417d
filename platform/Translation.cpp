// Catalog look-ups through the C library's gettext; in a browser, where the C library has none that
// follows a chosen language, through MoCatalog reading the same files.
#include "platform/Translation.h"

#include "platform/Log.h"
#include "platform/MoCatalog.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#if !defined(__EMSCRIPTEN__)
#include <libintl.h>
// Turns source texts into the language in use, with English as the fallback. Init picks the
// catalog folder; Init and SetLanguage both call Apply, which settles on one language, points the
// catalog reader at it and raises the generation. Tr and TrPlural look texts up, and Format and
// FormatPlural pass the result through Fill. They share the single State behind S(), in which the
// language "en" means that no catalog is asked. Init has to run before a look-up can find a
// catalog.
#define FM_LIBINTL 1
#endif

namespace engine {

namespace {

namespace fs = std::filesystem;

struct State {
    std::string domain;
    std::string dir;       // where the catalogs are; empty: none
    std::string chosen;    // the player's choice, "" = the system's
    std::string language = "en";
    uint64_t generation = 1;
    bool recorded = false;        // LANGUAGE as the process started was read
    bool hadLanguageVar = false;
    std::string languageVar;
    std::mutex logged;
    std::set<std::string> badPatterns;
#if !defined(FM_LIBINTL)
    MoCatalog catalog;
#endif
};

State& S() {
    static State s;
    return s;
}

bool HasCatalog(const std::string& dir, const std::string& domain, const std::string& lang) {
    if (dir.empty() || lang.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(dir) / lang / "LC_MESSAGES" / (domain + ".mo"), ec);
}

// "de_DE.UTF-8@euro" -> "de_DE"; "" for the C locale.
std::string CodeOf(std::string v) {
    if (const size_t at = v.find_first_of(".@"); at != std::string::npos) v.resize(at);
    if (v == "C" || v == "POSIX") return {};
    return v;
}

// The catalog folder's name for a wanted language: itself, or its language without the country.
std::string Resolve(const std::string& want) {
    State& s = S();
    if (want.empty()) return {};
    if (HasCatalog(s.dir, s.domain, want)) return want;
    // With only a "pt" folder, "pt_BR" resolves to "pt". The reverse is not tried: "pt" does not
    // find a "pt_BR" folder.
    if (const size_t u = want.find('_'); u != std::string::npos && HasCatalog(s.dir, s.domain, want.substr(0, u))) return want.substr(0, u);
    return {};
}

// Walks the wanted languages in order and stops at English or at the first one with a catalog.
// With a catalog for de alone, the list "fr", "en_US", "de" stays English, because en_US ends the
// walk before de is reached.
void Apply() {
    State& s = S();
    std::vector<std::string> wanted = s.chosen.empty() ? Translation::SystemLanguages() : std::vector<std::string>{s.chosen};
    s.language = "en";
    for (const std::string& w : wanted) {
        if (w == "en" || w.rfind("en_", 0) == 0) break;  // English is the source: no catalog
        if (const std::string found = Resolve(w); !found.empty()) {
            s.language = found;
            break;
        }
    }
#if defined(FM_LIBINTL)
    if (!s.dir.empty()) {
        // gettext takes the language from LANGUAGE, which it honours in any locale but "C"; the
        // messages' category is set to the system's, or to C.UTF-8 where the system's is "C".
        const char* lc = std::setlocale(LC_MESSAGES, "");
        if (!lc || std::strcmp(lc, "C") == 0 || std::strcmp(lc, "POSIX") == 0) std::setlocale(LC_MESSAGES, "C.UTF-8");
        setenv("LANGUAGE", s.language.c_str(), 1);
        textdomain(s.domain.c_str());  // drops the translations gettext has cached
    }
#else
    // Emptied even for English, so no texts of the previous language stay loaded.
    s.catalog = MoCatalog();
    if (s.language != "en") {
        std::string error;
        const fs::path file = fs::path(s.dir) / s.language / "LC_MESSAGES" / (s.domain + ".mo");
        if (!s.catalog.Load(file.string(), s.language, error)) {
            Log::Error("translations: {}", error);
            s.language = "en";
        }
    }
#endif
    ++s.generation;
}

}  // namespace

void Translation::Init(const std::string& domain, const std::vector<std::string>& localeDirs) {
    State& s = S();
    s.domain = domain;
    s.dir.clear();
    if (!s.recorded) {
        // Read once, before the game sets the variable for gettext.
        s.recorded = true;
        if (const char* v = std::getenv("LANGUAGE")) {
            s.hadLanguageVar = true;
            s.languageVar = v;
        }
    }
    std::error_code ec;
    for (const std::string& d : localeDirs) {
        if (d.empty() || !fs::is_directory(d, ec)) continue;
        for (const auto& entry : fs::directory_iterator(d, ec))
            if (HasCatalog(d, domain, entry.path().filename().string())) {
                s.dir = d;
                break;
            }
        // The break above leaves only the folder listing; this one ends the search, so an earlier
        // folder wins over later ones.
        if (!s.dir.empty()) break;
    }
#if defined(FM_LIBINTL)
    if (!s.dir.empty()) {
        bindtextdomain(domain.c_str(), s.dir.c_str());
        bind_textdomain_codeset(domain.c_str(), "UTF-8");
        textdomain(domain.c_str());
    }
#endif
    if (s.dir.empty()) Log::Warning("translations: no catalogs of {} found; texts show in English", domain);
    Apply();
    Log::Info("translations: {} from {}", s.language, s.dir.empty() ? std::string("(none)") : s.dir);
}

const std::string& Translation::CatalogDir() { return S().dir; }

void Translation::SetLanguage(const std::string& code) {
    State& s = S();
    if (code == s.chosen) return;  // nothing changes: labels keep what they show
    const std::string before = s.language;
    s.chosen = code;
    Apply();
    if (s.language != before) Log::Info("translations: language {}", s.language);
}

const std::string& Translation::Chosen() { return S().chosen; }
const std::string& Translation::Language() { return S().language; }
uint64_t Translation::Generation() { return S().generation; }

// Builds the list from LANGUAGE and, when that yields no code, from the locale variables.
// "de_DE.UTF-8:C:fr" gives "de_DE" and "fr": the encoding is cut off, and C turns into an empty
// item that is dropped. An empty result makes Apply keep English.
std::vector<std::string> Translation::SystemLanguages() {
    State& s = S();
    std::vector<std::string> out;
    // LANGUAGE as the process found it: the game sets the variable itself for gettext.
    const char* language = !s.recorded ? std::getenv("LANGUAGE") : s.hadLanguageVar ? s.languageVar.c_str() : nullptr;
    if (language && *language) {
        std::string list = language;
        size_t from = 0;
        // After a trailing colon `from` equals the size; substr then gives an empty item, which is
        // skipped.
        while (from <= list.size()) {
            const size_t colon = list.find(':', from);
            const std::string item = CodeOf(list.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
            if (!item.empty()) out.push_back(item);
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
        if (!out.empty()) return out;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) {
            if (std::string code = CodeOf(v); !code.empty()) out.push_back(code);
            // Only the first non-empty variable counts: LC_ALL=C hides a LANG of de_DE, and the
            // list stays empty.
            break;
        }
    return out;
}

std::string Translation::Tr(std::string_view msgid) {
    State& s = S();
    // In gettext catalogs the empty msgid holds the catalog's header, so an empty text must not be
    // looked up.
    if (msgid.empty() || s.language == "en") return std::string(msgid);
    const std::string id(msgid);
#if defined(FM_LIBINTL)
    return dgettext(s.domain.c_str(), id.c_str());
#else
    return s.catalog.Find(id, {}, 0, false);
#endif
}

std::string Translation::TrPlural(std::string_view singular, std::string_view plural, int64_t n) {
    State& s = S();
    const unsigned long count = static_cast<unsigned long>(n < 0 ? -n : n);
    if (s.language == "en") return std::string(count == 1 ? singular : plural);
    const std::string one(singular), many(plural);
#if defined(FM_LIBINTL)
    return dngettext(s.domain.c_str(), one.c_str(), many.c_str(), count);
#else
    return s.catalog.Find(one, many, count, true);
#endif
}

// Copies the pattern to out with the placeholders replaced and doubled braces turned into single
// ones. With the one argument "5", "{{0}} {0}" becomes "{0} 5". A lone closing brace is copied as
// it is. On false, out holds only the part built so far and is not meant to be shown.
bool Translation::Fill(std::string_view pattern, const std::vector<std::string>& args, std::string& out) {
    out.clear();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        // At most three digits are read, which keeps the index from overflowing; a fourth digit is
        // not a closing brace and so fails the check below.
        size_t j = i + 1;
        size_t index = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i < 4) index = index * 10 + static_cast<size_t>(pattern[j++] - '0');
        // Refuses "{}", "{x}", an unclosed "{1" and an index past the arguments, such as {1} when
        // there is a single one.
        if (j == i + 1 || j >= pattern.size() || pattern[j] != '}' || index >= args.size()) return false;
        out += args[index];
        i = j;
    }
    return true;
}

namespace {
// Tries the translation, then the English pattern, and last returns the English text with its
// placeholders unfilled, so the caller gets a text even if neither fits.
std::string FillOrEnglish(const std::string& translated, std::string_view english, const std::vector<std::string>& args) {
    std::string out;
    if (Translation::Fill(translated, args, out)) return out;
    {
        State& s = S();
        std::lock_guard lock(s.logged);
        // insert reports true only for a new entry, so a pattern used every frame is logged once.
        // Reset leaves this set as it is.
        if (s.badPatterns.insert(translated).second)
            Log::Error("translations: \"{}\" ({}) does not fit its {} value(s); the English text is shown", translated, S().language, args.size());
    }
    if (Translation::Fill(english, args, out)) return out;
    return std::string(english);
}
}  // namespace

std::string Translation::Format(std::string_view msgid, const std::vector<std::string>& args) { return FillOrEnglish(Tr(msgid), msgid, args); }

std::string Translation::FormatPlural(std::string_view singular, std::string_view plural, int64_t n, const std::vector<std::string>& args) {
    // The English form has to be chosen by the same rule as in TrPlural, where -1 counts as 1.
    return FillOrEnglish(TrPlural(singular, plural, n), n == 1 || n == -1 ? singular : plural, args);
}

void Translation::Reset() {
    State& s = S();
#if defined(FM_LIBINTL)
    // LANGUAGE back as the process found it.
    if (s.recorded) {
        if (s.hadLanguageVar) setenv("LANGUAGE", s.languageVar.c_str(), 1);
        else unsetenv("LANGUAGE");
    }
#endif
    // Cleared only after LANGUAGE was restored from the saved copy; the next Init then reads the
    // variable afresh.
    s.recorded = false;
    s.hadLanguageVar = false;
    s.languageVar.clear();
    s.dir.clear();
    s.chosen.clear();
    s.language = "en";
#if !defined(FM_LIBINTL)
    s.catalog = MoCatalog();
#endif
    ++s.generation;
}

}  // namespace engine

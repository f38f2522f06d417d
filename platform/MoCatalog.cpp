// The .mo layout: a header of 32-bit words (magic, revision, count, offsets of the two string
// tables), then per string its length and offset; a plural entry holds its forms split by NUL.
#include "platform/MoCatalog.h"

#include "platform/FileBytes.h"

#include <fmt/format.h>

#include <cstring>

namespace engine {

namespace {
constexpr uint32_t kMagic = 0x950412de;
}

// A failed load leaves no entries from the previous catalog: the read failure clears them here,
// and Parse clears them on its own failures.
bool MoCatalog::Load(const std::string& path, const std::string& language, std::string& error) {
    std::string why;
    const std::optional<std::string> bytes = FileBytes::ReadText(path, kMaxBytes, &why);
    if (!bytes) {
        mEntries.clear();
        error = fmt::format("the catalog {} cannot be read: {}", path, why);
        return false;
    }
    if (!Parse(*bytes, language, error)) {
        error = fmt::format("the catalog {} is damaged: {}", path, error);
        return false;
    }
    return true;
}

bool MoCatalog::Parse(const std::string& bytes, const std::string& language, std::string& error) {
    mEntries.clear();
    mLanguage = language;
    const size_t size = bytes.size();
    bool swap = false;
    auto word = [&](size_t at, uint32_t& out) {
        // `at > size` must come first, as the unsigned subtraction would otherwise wrap and let
        // the read through.
        if (at > size || size - at < 4) return false;
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        if (swap) v = __builtin_bswap32(v);
        out = v;
        return true;
    };
    uint32_t magic = 0;
    if (!word(0, magic)) return error = "shorter than its header", false;
    // A file written in the other byte order shows the magic reversed. It is read again with
    // `swap` on, which then stays on for every later word.
    if (magic != kMagic) {
        swap = true;
        word(0, magic);
        if (magic != kMagic) return error = "not a message catalog", false;
    }
    uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!word(4, revision) || !word(8, count) || !word(12, originals) || !word(16, translations)) return error = "shorter than its header", false;
    // The upper 16 bits are the major revision; 0 and 1 are accepted with any minor number.
    if ((revision >> 16) > 1) return error = fmt::format("revision {} is not known", revision), false;
    // Each text takes 8 bytes in each of the two tables, so 160 bytes can describe at most 10.
    // This bounds the loop before any entry is read.
    if (count > size / 16) return error = fmt::format("it claims {} texts", count), false;
    auto text = [&](uint32_t table, uint32_t i, std::string& out) {
        uint32_t len = 0, off = 0;
        if (!word(static_cast<size_t>(table) + 8u * i, len) || !word(static_cast<size_t>(table) + 8u * i + 4, off)) return false;
        // Widening len before adding 1 keeps the largest 32-bit length from wrapping to 0.
        if (off > size || size - off < static_cast<size_t>(len) + 1) return false;  // each string ends with a NUL
        out.assign(bytes.data() + off, len);
        return true;
    };
    std::string id, tr;
    for (uint32_t i = 0; i < count; ++i) {
        if (!text(originals, i, id) || !text(translations, i, tr)) {
            mEntries.clear();
            return error = fmt::format("text {} lies outside the file", i), false;
        }
        if (id.empty()) continue;  // the header
        // Only the singular becomes the key, which is what Find looks up. The translation keeps
        // its NULs, as Find splits the forms there.
        if (const size_t nul = id.find('\0'); nul != std::string::npos) id.resize(nul);  // msgid of a plural pair
        mEntries[id] = tr;
    }
    return true;
}

// Index of the form for n. In Russian 21 gives 0, 22 gives 1, and 5, 11 and 12 give 2. Brazilian
// Portuguese is matched by its full code, so plain "pt" takes the last rule, where only 1 is
// singular.
int MoCatalog::PluralForm(const std::string& language, unsigned long n) {
    const std::string lang = language.substr(0, language.find('_'));
    if (language == "pt_BR" || lang == "fr") return n > 1 ? 1 : 0;
    if (lang == "ru" || lang == "uk")
        return n % 10 == 1 && n % 100 != 11 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2;
    return n != 1 ? 1 : 0;
}

// An uncounted lookup returns the first form, or msgid itself when the entry is absent or empty.
std::string MoCatalog::Find(const std::string& msgid, const std::string& plural, unsigned long n, bool counted) const {
    const auto it = msgid.empty() ? mEntries.end() : mEntries.find(msgid);
    if (!counted) return it == mEntries.end() || it->second.empty() ? msgid : it->second.substr(0, it->second.find('\0'));
    if (it == mEntries.end()) return n == 1 ? msgid : plural;
    // The wanted form, or the last there is.
    int form = PluralForm(mLanguage, n);
    // Each step moves past one NUL. With forms "a", "b", "c", form 2 starts at offset 4; with only
    // "a" and "b" the walk stops at "b".
    size_t from = 0;
    for (; form > 0; --form) {
        const size_t nul = it->second.find('\0', from);
        if (nul == std::string::npos) break;
        from = nul + 1;
    }
    // For the last form find returns npos, and substr cuts the oversized length at the end of the
    // string.
    const std::string out = it->second.substr(from, it->second.find('\0', from) - from);
    return out.empty() ? (n == 1 ? msgid : plural) : out;
}

}  // namespace engine

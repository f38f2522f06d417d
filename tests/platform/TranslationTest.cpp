// The player's language: the shipped catalogs found and used, labels that follow a change of
// language while they show, the system's language read from the environment, and catalogs read
// without the C library (the browser's way) giving the same texts.
#include "platform/MoCatalog.h"
#include "platform/Translation.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"
#include "support/UiTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace {

using engine::MoCatalog;
using engine::Text;
using engine::Translation;

// Checks how a language is chosen, from the environment or by SetLanguage, and what texts, labels
// and numbers then show, using the built catalogs under kLocale. Translation keeps its state
// statically, so the fixture fixes the environment, resets and initialises it before each test and
// resets it again afterwards. Labels take up a new language when they are drawn, so tests call
// Draw between changing the language and reading a label's text. The last tests read the same
// catalogs through MoCatalog and compare its answers with Translation's, then feed it damaged
// ones.
const std::string kLocale = std::string(FM_BINARY_DIR) + "/data/locale";

/// Sets environment variables for one test and puts them back afterwards.
class EnvVars {
public:
    // Only the first call for a name records the old value. SetUp sets LANG to "C" and a test may
    // then set "de_DE.UTF-8", yet the destructor still restores what LANG was before SetUp. A null
    // value unsets the variable.
    void Set(const char* name, const char* value) {
        if (!mSaved.count(name)) {
            const char* old = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An empty optional marks a variable that was not set, which is different from one set
            // to an empty string.
            mSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVars() {
        for (const auto& [name, value] : mSaved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> mSaved;
};

class TranslationTest : public fmtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Clears the variables that could select a language on the machine running the test, so
        // that LANG alone decides and gives English.
        env.Set("LANGUAGE", nullptr);
        env.Set("LC_ALL", nullptr);
        env.Set("LC_MESSAGES", nullptr);
        env.Set("LANG", "C");
        Translation::Reset();
        // The missing folder comes first so that the search has to pass over it to reach kLocale.
        Translation::Init("fortmerge", {"/nonexistent", kLocale});
    }
    void TearDown() override {
        Translation::Reset();
        UiTest::TearDown();
    }
    Text* Label(const std::string& s) {
        auto* t = Element("Label", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 80})->gameObject()->AddComponent<Text>();
        t->text = s;
        return t;
    }
    // The list itself is thrown away; building it is what makes the labels update their text.
    static void Draw() {
        engine::UiDrawList list;
        engine::ui::BuildDrawList(list);
    }
    // As a member it is destroyed after TearDown has run, so the variables come back only once
    // Translation has been reset.
    EnvVars env;
};

TEST_F(TranslationTest, TheShippedCatalogsAreFoundAndEachLanguageSpeaks) {
    EXPECT_EQ(Translation::CatalogDir(), kLocale) << "the first folder holding catalogs";
    EXPECT_EQ(Translation::Language(), "en") << "LANG=C is English";
    EXPECT_EQ(Translation::Tr("Next"), "Next");
    const struct {
        const char* code;
        const char* next;
    } cases[] = {{"de", "Weiter"}, {"es", "Siguiente"}, {"fr", "Suivant"}, {"pt_BR", "Próxima"}, {"ru", "Дальше"}, {"en", "Next"}};
    for (const auto& c : cases) {
        Translation::SetLanguage(c.code);
        EXPECT_EQ(Translation::Language(), c.code);
        EXPECT_EQ(Translation::Tr("Next"), c.next) << c.code;
        EXPECT_EQ(Translation::Tr("no such text"), "no such text") << "an unknown text shows as written";
        // A gettext catalog stores its header under the empty id, so a plain lookup of "" would
        // return that header.
        EXPECT_EQ(Translation::Tr(""), "") << "never the catalog's header";
    }
    // A Brazilian catalog exists, but it does not stand in for another country's Portuguese.
    Translation::SetLanguage("pt_PT");
    EXPECT_EQ(Translation::Language(), "en") << "no catalog of that language: English";
}

TEST_F(TranslationTest, ALabelFollowsAChangeOfLanguageWhileItShows) {
    Text* plain = Label("Settings");
    Text* counted = Label("");
    // The label keeps the pattern and its values apart, so each change of language translates
    // "Level {0}" afresh and then puts the 7 back in.
    counted->SetLocalized("Level {0}", {"7"});
    Text* number = Label("Settings");
    // This draw must come before the overwrite below: the label has already shown "Settings" as a
    // translatable text when "1250" replaces it.
    Draw();
    number->text = "1250";  // what code writes over a layout's text is the label's text from then on
    Text* name = Label("Deutsch");
    name->translate = false;

    Translation::SetLanguage("de");
    Draw();
    EXPECT_EQ(plain->text, "Einstellungen");
    EXPECT_EQ(counted->text, "Level 7");
    EXPECT_EQ(number->text, "1250");
    Translation::SetLanguage("ru");
    EXPECT_EQ(plain->shownText(), "Настройки") << "measured in the new language before it is drawn";
    Draw();
    EXPECT_EQ(plain->text, "Настройки");
    EXPECT_EQ(counted->text, "Уровень 7");
    EXPECT_EQ(number->text, "1250");
    EXPECT_EQ(name->text, "Deutsch");
    // A copy (a card made from a template) keeps following the language.
    auto* copy = engine::GameObject::Instantiate(plain->gameObject(), &canvas->transform())->GetComponent<Text>();
    Translation::SetLanguage("fr");
    Draw();
    // The copy was made while the label showed Russian, so French can appear only if the English
    // source text was copied along with it.
    EXPECT_EQ(copy->text, "Réglages");
    Translation::SetLanguage("");
    Draw();
    EXPECT_EQ(plain->text, "Settings") << "the system's language, English here";
    EXPECT_EQ(counted->text, "Level 7");
}

TEST_F(TranslationTest, TheSystemsLanguageComesFromTheEnvironmentInGettextsOrder) {
    // Null leaves a variable unset. The third row shows LC_ALL winning over LC_MESSAGES, and the
    // fourth LC_MESSAGES winning over LANG.
    const struct {
        const char *language, *lcAll, *lcMessages, *lang, *expected;
    } cases[] = {
        {"fr:de", nullptr, nullptr, "de_DE.UTF-8", "fr"},   // LANGUAGE first, its first entry with a catalog
        {"nl:de", nullptr, nullptr, nullptr, "de"},         // no Dutch catalog: the next one
        {nullptr, "pt_BR.UTF-8", "de_DE.UTF-8", nullptr, "pt_BR"},
        {nullptr, nullptr, "ru_RU.UTF-8", "de_DE.UTF-8", "ru"},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8@euro", "de"},  // a country without a catalog of its own
        {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
        {"", nullptr, nullptr, "es_ES.UTF-8", "es"},  // an empty LANGUAGE counts as unset
        {"en_GB:de", nullptr, nullptr, nullptr, "en"},  // English wanted before German
    };
    for (const auto& c : cases) {
        // The language is picked again from the new variables only after a reset and a fresh Init,
        // so each row starts from nothing.
        Translation::Reset();
        env.Set("LANGUAGE", c.language);
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_MESSAGES", c.lcMessages);
        env.Set("LANG", c.lang);
        Translation::Init("fortmerge", {kLocale});
        EXPECT_EQ(Translation::Language(), c.expected) << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
        // The player's choice wins over the system's, and "" goes back to it.
        Translation::SetLanguage("ru");
        EXPECT_EQ(Translation::Tr("Yes"), "Да");
        Translation::SetLanguage("");
        EXPECT_EQ(Translation::Language(), c.expected);
    }
}

TEST_F(TranslationTest, ValuesFillTheirPlacesAndABadTranslationFallsBackToEnglish) {
    std::string out;
    // Places may come in any order and doubled braces stand for literal ones: {1} takes "b", {0}
    // takes "a", and {{0}} comes out as {0}.
    EXPECT_TRUE(Translation::Fill("{1} of {0}, {{0}}", {"a", "b"}, out));
    EXPECT_EQ(out, "b of a, {0}");
    // With two values only 0 and 1 exist, so {2} fails; the others are a lone brace, a place that
    // is not a number and one that is never closed.
    for (const char* bad : {"{2}", "{", "{x}", "{0"}) EXPECT_FALSE(Translation::Fill(bad, {"a", "b"}, out)) << bad;

    // A catalog whose translation asks for a value that is not given.
    const std::string dir = ::testing::TempDir() + "fm_bad_catalog";
    std::filesystem::create_directories(dir + "/de/LC_MESSAGES");
    const std::string po = dir + "/bad.po";
    std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"Level {0}\"\nmsgstr \"Level {1}\"\n";
    // Needs gettext's msgfmt on the path; the test stops here if it cannot compile the catalog.
    ASSERT_EQ(std::system(("msgfmt -o " + dir + "/de/LC_MESSAGES/fmtest.mo " + po).c_str()), 0);
    Translation::Init("fmtest", {dir});
    Translation::SetLanguage("de");
    // Tr returns the translation unfilled. Format has one value, so {1} cannot be filled, and it
    // fills the English pattern instead, giving "Level 3".
    EXPECT_EQ(Translation::Tr("Level {0}"), "Level {1}");
    EXPECT_EQ(Translation::Format("Level {0}", {"3"}), "Level 3");
}

TEST_F(TranslationTest, NumbersGroupTheirDigitsTheWayTheLanguageWritesThem) {
    const struct {
        const char* code;
        const char* shown;
    } cases[] = {{"de", "1.234.567"}, {"pt_BR", "-1.234.567"}, {"fr", "1\u202f234\u202f567"}, {"ru", "1\u00a0234\u00a0567"}, {"es", "999"}};
    for (const auto& c : cases) {
        Translation::SetLanguage(c.code);
        // Portuguese gets the negative number to check the sign, and Spanish gets 999, which is
        // too short to be grouped.
        const int64_t n = std::string(c.code) == "pt_BR" ? -1234567 : std::string(c.code) == "es" ? 999 : 1234567;
        EXPECT_EQ(engine::FormatNumber(n), c.shown) << c.code;
    }
    Translation::SetLanguage("de");
    // The lowest 64-bit value has no positive counterpart, so a formatter that simply negated its
    // input would overflow here.
    EXPECT_EQ(engine::FormatNumber(INT64_MIN), "-9.223.372.036.854.775.808");
}

// In a browser the catalogs are read by MoCatalog: for every text of every shipped language it
// must give what gettext gives.
TEST_F(TranslationTest, TheCatalogReaderGivesWhatGettextGives) {
    std::ifstream pot(std::string(FM_BINARY_DIR) + "/po/fortmerge.pot");
    ASSERT_TRUE(pot) << "the build writes the template";
    std::stringstream text;
    text << pot.rdbuf();
    std::vector<std::string> ids;
    const std::string all = text.str();
    // Matches ids written on one line. A backslash takes the next character with it, so an escaped
    // quote does not end the id, and the + leaves out the header's empty id.
    const std::regex msgid("\nmsgid \"((?:[^\"\\\\]|\\\\.)+)\"");
    for (auto it = std::sregex_iterator(all.begin(), all.end(), msgid); it != std::sregex_iterator(); ++it) ids.push_back((*it)[1].str());
    // Keeps the comparison below from passing with nothing to compare if the pattern stops
    // matching the template.
    ASSERT_GT(ids.size(), 50u);
    for (const char* lang : {"de", "es", "fr", "pt_BR", "ru"}) {
        Translation::SetLanguage(lang);
        MoCatalog mo;
        std::string error;
        ASSERT_TRUE(mo.Load(kLocale + "/" + lang + "/LC_MESSAGES/fortmerge.mo", lang, error)) << error;
        for (const std::string& id : ids) {
            if (id.find('\\') != std::string::npos) continue;  // escapes: not among the game's texts
            EXPECT_EQ(mo.Find(id, {}, 0, false), Translation::Tr(id)) << lang << ": " << id;
        }
    }
    // Russian counts in three forms.
    const struct {
        unsigned long n;
        int form;
    } counts[] = {{1, 0}, {21, 0}, {11, 2}, {3, 1}, {24, 1}, {14, 2}, {5, 2}, {0, 2}};
    // 1 and 21 take the first form, 3 and 24 the second. 11 and 14 end in the same digits but take
    // the third, as 5 and 0 do.
    for (const auto& c : counts) EXPECT_EQ(MoCatalog::PluralForm("ru", c.n), c.form) << c.n;
    // Zero takes the singular in French but the plural in German.
    EXPECT_EQ(MoCatalog::PluralForm("fr", 0), 0);
    EXPECT_EQ(MoCatalog::PluralForm("de", 0), 1);
}

TEST_F(TranslationTest, ADamagedCatalogIsRefusedWithItsReason) {
    std::ifstream in(kLocale + "/de/LC_MESSAGES/fortmerge.mo", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 100u);
    std::string cut = good.substr(0, good.size() / 2);
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string hugeCount = good;
    // The number of strings is stored in bytes 8 to 11. In a little-endian file these three bytes
    // raise it to at least 0x7f7f7f, over eight million, far more than the file can hold.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = '\x7f';
    const struct {
        const std::string* bytes;
        const char* reason;
    } cases[] = {{&cut, "outside the file"}, {&badMagic, "not a message catalog"}, {&hugeCount, "claims"}};
    for (const auto& c : cases) {
        MoCatalog mo;
        std::string error;
        EXPECT_FALSE(mo.Parse(*c.bytes, "de", error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refused catalog stays empty, so a lookup gives back the id and the English text shows.
        EXPECT_EQ(mo.size(), 0u);
        EXPECT_EQ(mo.Find("Next", {}, 0, false), "Next");
    }
    MoCatalog mo;
    std::string error;
    EXPECT_FALSE(mo.Load("/nonexistent/fortmerge.mo", "de", error));
    EXPECT_NE(error.find("/nonexistent/fortmerge.mo"), std::string::npos);
}

}  // namespace

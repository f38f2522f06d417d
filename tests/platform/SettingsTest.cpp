// Settings: defaults, the settings file, command-line overrides, and damaged files.
#include "platform/Settings.h"

#include "platform/Log.h"
#include "tests/platform/SaveFileTestDir.h"

#include <fstream>

namespace {

using engine::Settings;

// Writes a settings file into the test's folder, loads it with Reload and reads the values back as
// text, with overrides applied on top. Settings keeps its values in static state, so each test
// begins and ends with a Reset. Reload and the override calls return false when anything was
// refused, yet still apply the valid entries, and the captured log tells the reason.
class SettingsTest : public fmtest::DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        // The base SetUp comes first, so that the config folder already lies inside the test's own
        // folder.
        Settings::Reset();
    }
    void TearDown() override {
        Settings::Reset();
        DataDirTest::TearDown();
    }
    void WriteSettings(const std::string& text) {
        std::filesystem::create_directories(engine::Paths::ConfigDir());
        // The temporary stream closes at the end of the statement, so Reload finds the complete
        // text.
        std::ofstream(std::filesystem::path(engine::Paths::ConfigDir()) / Settings::kFileName) << text;
    }
    engine::LogCapture log;
};

TEST_F(SettingsTest, FileValuesReplaceDefaultsAndOverridesWin) {
    EXPECT_EQ(Settings::Get("server_url"), "");  // no file: no server
    WriteSettings(R"({
        // comments are allowed
        "server_url": "http://127.0.0.1:9000",
        "attribution_sources": ["organic", " ads one ", "", "ads two"],
        "app_version": 3
    })");
    ASSERT_TRUE(Settings::Reload());
    EXPECT_EQ(Settings::Get("server_url"), "http://127.0.0.1:9000");
    // Entries lose the spaces around them and empty ones are dropped: four in the file give three
    // in the list.
    EXPECT_EQ(Settings::GetList("attribution_sources"), (std::vector<std::string>{"organic", "ads one", "ads two"}));
    // A JSON number is accepted and read back as its text.
    EXPECT_EQ(Settings::Get("app_version"), "3");
    EXPECT_EQ(Settings::Get("ad_app_key"), "");

    EXPECT_TRUE(Settings::ApplyOverrides({{"server_url", "http://example.test"}}));
    EXPECT_TRUE(Settings::ApplyOverride("ad_app_key=ab=cd"));  // only the first "=" splits
    EXPECT_EQ(Settings::Get("server_url"), "http://example.test");
    EXPECT_EQ(Settings::Get("ad_app_key"), "ab=cd");
    EXPECT_NE(Settings::Describe().find("server_url = \"http://example.test\""), std::string::npos);
}

TEST_F(SettingsTest, BadInputIsReportedAndKeepsWhatIsValid) {
    // One damaged file, a piece of the message it must cause, and the server_url that must remain
    // after the reload.
    struct Case {
        const char* file;
        const char* logged;
        const char* serverAfter;
    };
    const Case cases[] = {
        {"{ not json", "is not a JSON object", ""},
        {R"(["server_url"])", "is not a JSON object", ""},
        {R"({"server_ulr": "http://x", "server_url": "http://y"})", "unknown key \"server_ulr\"", "http://y"},
        {R"({"server_url": {"host": "x"}})", "key \"server_url\" expects", ""},
    };
    // One character above the limit. Case holds bare pointers, so this string and the next must
    // outlive the loop.
    const std::string longValue = R"({"server_url": "http://y", "app_version": ")" + std::string(Settings::kMaxValueLength + 1, '9') + "\"}";
    // Valid brackets, but 100000 levels deep: the reader must report this without running out of
    // stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({longValue.c_str(), "above the limit of 2048", "http://y"});
    // Has to stay the last case, because the check after the loop compares the file on disk with
    // it.
    all.push_back({deep.c_str(), "is not a JSON object", ""});
    for (const Case& c : all) {
        SCOPED_TRACE(std::string(c.file).substr(0, 80));
        // Without this a message from an earlier case could satisfy the checks of the next.
        log.Clear();
        WriteSettings(c.file);
        EXPECT_FALSE(Settings::Reload());
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains(Settings::kFileName));
        EXPECT_EQ(Settings::Get("server_url"), c.serverAfter);
    }
    // The game never rewrites a file it could not use.
    std::ifstream in(std::filesystem::path(engine::Paths::ConfigDir()) / Settings::kFileName);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), deep);

    log.Clear();
    // One unknown key makes the result false, although the other pair is applied.
    EXPECT_FALSE(Settings::ApplyOverrides({{"sever_url", "http://x"}, {"ad_app_key", "k"}}));
    EXPECT_TRUE(log.Contains("unknown key \"sever_url\""));
    EXPECT_EQ(Settings::Get("ad_app_key"), "k");  // the known one still applies
    EXPECT_FALSE(Settings::ApplyOverride("server_url"));
    EXPECT_TRUE(log.Contains("key=value"));
    // A value that is too long is refused whole, not cut to the limit.
    EXPECT_FALSE(Settings::Set("app_version", std::string(Settings::kMaxValueLength + 1, 'v')));
    EXPECT_EQ(Settings::Get("app_version"), "");

    // A folder where the file should be: the defaults, with the reason.
    std::filesystem::remove(std::filesystem::path(engine::Paths::ConfigDir()) / Settings::kFileName);
    // The path now exists but cannot be read as a file, so a check for existence alone would not
    // catch this.
    std::filesystem::create_directory(std::filesystem::path(engine::Paths::ConfigDir()) / Settings::kFileName);
    log.Clear();
    EXPECT_FALSE(Settings::Reload());
    EXPECT_TRUE(log.Contains("not a file"));
}

}  // namespace

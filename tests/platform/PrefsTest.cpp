// The preference store: typed values by key, persistence across a reopen, and recovery of a damaged file.
#include "platform/Prefs.h"

#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "tests/platform/SaveFileTestDir.h"

namespace {

using engine::Prefs;

// Exercises the preference store through static calls, so its open state is shared by the whole
// process rather than owned by a test. Closing it in both SetUp and TearDown keeps values in
// memory from leaking between tests. No test opens the store: the first access after a Close loads
// it again, which is how the tests reach what is really in the file.
class PrefsTest : public fmtest::DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        Prefs::Close();
    }
    void TearDown() override {
        Prefs::Close();
        DataDirTest::TearDown();
    }
};

TEST_F(PrefsTest, ValuesByKeyWithDefaultsForAbsentOrOtherTypedKeys) {
    EXPECT_FALSE(Prefs::HasKey("AppStartupCount"));
    EXPECT_EQ(Prefs::GetInt("AppStartupCount", 7), 7);
    Prefs::SetInt("AppStartupCount", 3);
    // Too large for 32 bits, so a store that narrowed its integers would fail the read below.
    Prefs::SetInt("GMS_TICK", 1718000000123LL);
    Prefs::SetString("GMS_GEO", "NO");
    EXPECT_EQ(Prefs::GetInt("AppStartupCount"), 3);
    EXPECT_EQ(Prefs::GetInt("GMS_TICK"), 1718000000123LL);
    EXPECT_EQ(Prefs::GetString("GMS_GEO"), "NO");
    // Asking for the other type gives the default rather than a converted value.
    EXPECT_EQ(Prefs::GetInt("GMS_GEO", -1), -1);
    EXPECT_EQ(Prefs::GetString("AppStartupCount", "d"), "d");
    // Setting a key again with another type replaces it.
    Prefs::SetString("AppStartupCount", "x");
    EXPECT_EQ(Prefs::GetString("AppStartupCount"), "x");
    Prefs::DeleteKey("AppStartupCount");
    EXPECT_FALSE(Prefs::HasKey("AppStartupCount"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("GMS_GEO"));
}

TEST_F(PrefsTest, OnlySavedValuesSurviveAReopen) {
    Prefs::SetInt("CURR_MAX_LEVEL", 12);
    Prefs::SetString("GMS_UID_NEW2", "u-1");
    ASSERT_TRUE(Prefs::Save());
    // Changes memory only; Close drops it, so the reopened store gives 12.
    Prefs::SetInt("CURR_MAX_LEVEL", 13);  // never saved
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("CURR_MAX_LEVEL"), 12);
    EXPECT_EQ(Prefs::GetString("GMS_UID_NEW2"), "u-1");
    EXPECT_TRUE(std::filesystem::exists(PathOf(Prefs::kFileName)));
}

// Saves inside OneWrite scopes reach the file once, when the last scope ends; a store closed
// inside one still writes what was saved.
TEST_F(PrefsTest, SavesInsideOneWriteAreWrittenOnceAtItsEnd) {
    int writes = 0;
    engine::SaveFile::SetFaultHookForTests([&writes](engine::SaveFile::Step s) {
        // A write opens its temporary file once, so counting that step counts writes; returning 0
        // lets the step go ahead.
        writes += s == engine::SaveFile::Step::OpenTemp ? 1 : 0;
        return 0;
    });
    {
        Prefs::OneWrite frame;
        Prefs::SetInt("AppStartupCount", 1);
        EXPECT_TRUE(Prefs::Save());
        {
            Prefs::OneWrite inner;
            Prefs::SetString("GMS_UID_NEW2", "u-1");
            EXPECT_TRUE(Prefs::Save());
        }
        // The inner scope has ended but the outer one is still open, so both saves are pending
        // although each returned true.
        EXPECT_EQ(writes, 0);
        EXPECT_FALSE(std::filesystem::exists(PathOf(Prefs::kFileName)));
    }
    EXPECT_EQ(writes, 1);
    {
        Prefs::OneWrite frame;
        Prefs::SetInt("AppStartupCount", 2);
        Prefs::Save();
        Prefs::Close();
        // Close wrote the pending save at once, and the end of the scope then has nothing left to
        // write, so the count stays at 2.
        EXPECT_EQ(writes, 2);
    }
    EXPECT_EQ(writes, 2);
    // The hook refers to the local counter, so it must be gone before the test returns.
    engine::SaveFile::SetFaultHookForTests({});
    EXPECT_EQ(Prefs::GetInt("AppStartupCount"), 2);
    EXPECT_EQ(Prefs::GetString("GMS_UID_NEW2"), "u-1");
}

TEST_F(PrefsTest, DamagedFileFallsBackToTheBackup) {
    Prefs::SetInt("NO_FORCED_ADS", 1);
    ASSERT_TRUE(Prefs::Save());
    // The second save turns the file holding 1 into the backup, which is why the fallback below
    // gives 1 and not 2.
    Prefs::SetInt("NO_FORCED_ADS", 2);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    auto bytes = ReadBytes(PathOf(Prefs::kFileName));
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end());
    WriteBytes(PathOf(Prefs::kFileName), bytes);

    // Capturing starts before the read because GetInt is what loads the file and logs the
    // recovery.
    engine::LogCapture cap;
    EXPECT_EQ(Prefs::GetInt("NO_FORCED_ADS"), 1);
    EXPECT_TRUE(cap.Contains("loaded the backup"));
    EXPECT_EQ(FilesStartingWith(std::string(Prefs::kFileName) + ".damaged-").size(), 1u);
}

}  // namespace

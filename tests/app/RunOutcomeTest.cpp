// Whole runs of the game that cannot do what they were asked: each says why and exits non-zero.
#include "data/SaveManager.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/SaveFile.h"
#include "platform/sdk/Device.h"
#include "platform/sdk/SdkRecorder.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using fmtest::GameRun;

GameRun Game(const std::string& args, const std::string& env = {}) { return fmtest::RunGame(args, env); }

class RunOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("fm-outcome-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        data = (root / "data").string();
    }
    void TearDown() override {
        SaveManager::Instance().Close();
        fs::remove_all(root);
    }
    // A copy of the game's files made of links to the real ones, except `replaced` (a path inside
    // content/ or data/), which gets `text` as its own file.
    std::string ShareWith(const std::string& replaced, const std::string& text) {
        const fs::path share = root / "share";
        const fs::path target = share / replaced;
        auto linkTree = [&](const fs::path& from, const fs::path& to) {
            // Real folders along the way to the replaced file, links for everything beside it.
            std::function<void(const fs::path&, const fs::path&)> walk = [&](const fs::path& src, const fs::path& dst) {
                fs::create_directories(dst);
                for (const auto& e : fs::directory_iterator(src)) {
                    const fs::path d = dst / e.path().filename();
                    const std::string rel = fs::relative(d, share).string();
                    if (d == target) continue;
                    if (e.is_directory() && replaced.rfind(rel + "/", 0) == 0) walk(e.path(), d);
                    else fs::create_symlink(e.path(), d);
                }
            };
            walk(from, to);
        };
        linkTree(FM_CONTENT_DIR, share / "content");
        linkTree(std::string(FM_BINARY_DIR) + "/data", share / "data");
        std::ofstream(target, std::ios::binary) << text;
        return "FORTMERGE_SHARE_DIR=" + share.string();
    }
    fs::path root;
    std::string data;
};

TEST_F(RunOutcomeTest, NumbersOutOfRangeAreRefusedAsUsageErrors) {
    for (const char* bad : {"--frames 99999999999999999999", "--frames -1", "--frames 1e3", "--seed -1", "--seed 18446744073709551616",
                            "--window-size 1280", "--window-size 0x720", "--window-size 1280x-720", "--window-size 99999x720",
                            "--window-size 1280x720x2"}) {
        const GameRun r = Game(std::string("--data-dir ") + data + " " + bad);
        EXPECT_EQ(r.code, 2) << bad << "\n" << r.output;
    }
    EXPECT_EQ(Game("--data-dir " + data + " --frames 3 --seed 18446744073709551615 --window-size 1920x1080").code, 0);
}

TEST_F(RunOutcomeTest, RunsThatCannotPlayOrSaveExitNonZeroAndKeepTheSave) {
    // A damaged table file.
    GameRun r = Game("--data-dir " + data, ShareWith("data/TableData.bin", "not a table file"));
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("TableData.bin is damaged"), std::string::npos) << r.output;

    // A damaged formation file: the stage cannot be fought, is not won, and nothing is saved as won.
    fs::remove_all(root / "share");
    r = Game("--data-dir " + data, ShareWith("content/Resources/Formation/Stage_001.txt", "x\n"));
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("the battle cannot be fought"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("battle won"), std::string::npos) << r.output;
    engine::Paths::Init(data);
    SaveManager::Instance().Close();
    SaveManager::Instance().Init();
    EXPECT_EQ(SaveManager::Instance().playerConfig.curLevelID, 0);

    // A formation without soldiers and no gold to buy one: the autoplay cannot fight.
    PlayerConfig& p = SaveManager::Instance().playerConfig;
    p.curLevelID = 2;
    p.gold = 0;
    p.InitArmyCells();
    p.UnlockAllArmyCell();
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    SaveManager::Instance().Close();
    r = Game("--data-dir " + data);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("no soldier for battle"), std::string::npos) << r.output;

    // A file where the data folder should be: nothing can be saved, so the run is no success.
    const std::string file = (root / "a-file").string();
    std::ofstream(file) << "x";
    r = Game("--data-dir " + file);
    EXPECT_EQ(r.code, 4) << r.output;
    EXPECT_NE(r.output.find("progress not saved: the save folder cannot be made"), std::string::npos) << r.output;
}

TEST_F(RunOutcomeTest, OutsideTextThatIsNotUtf8StartsTheGame) {
    // A stored advertising id and a server address with bytes that are not UTF-8 both reach the
    // analytics record; the record gets U+FFFD in their place and the game plays on.
    engine::Paths::Init(data);
    engine::Prefs::SetString(engine::sdk::Device::kAdvertisingIdKey, "id-\xff\xfe");
    ASSERT_TRUE(engine::Prefs::Save());
    engine::Prefs::Close();
    const GameRun r = Game("--data-dir " + data + " --frames 120 --server http://127.0.0.1:9/\xff");
    EXPECT_EQ(r.code, 0) << r.output;
    std::ifstream in(engine::sdk::SdkRecorder::FilePath(), std::ios::binary);
    const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(record.find("http://127.0.0.1:9/\xef\xbf\xbd"), std::string::npos) << record;
    EXPECT_NE(record.find("\"id-\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << record;
}

TEST_F(RunOutcomeTest, FifoInPlaceOfAFileIsRefusedWithoutWaiting) {
    // Opening a FIFO for reading waits for a writer; each of these files is refused as not a file.
    const struct {
        const char* name;
        std::string path;  // inside the data folder, or in the shared content
        bool content;
        const char* said;
    } cases[] = {
        {"save", "dravoData.bin", false, "not a file"},
        {"preferences", engine::Prefs::kFileName, false, "not a file"},
        {"settings", "config/settings.json", false, "not a file"},
        {"scene", "content/Scenes/Splash.json", true, "scene 'Splash' cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(data);
        std::string env = "timeout 60";
        fs::path fifo = fs::path(data) / c.path;
        if (c.content) {
            env = ShareWith(c.path, "") + " " + env;
            fifo = root / "share" / c.path;
            fs::remove(fifo);
        }
        fs::create_directories(fifo.parent_path());
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        const GameRun r = Game("--data-dir " + data + " --frames 30", env);
        EXPECT_NE(r.code, 124) << "the game waited on the FIFO\n" << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    }
}

TEST_F(RunOutcomeTest, DamagedAtlasOrSceneStopsTheRunWithOneLine) {
    const struct {
        const char* name;
        const char* file;
        const char* text;
        const char* said;  // the line that says what is wrong, once
        std::uintmax_t size = 0;  // made this large (sparse) after writing the text
    } cases[] = {
        {"atlas text", "data/Resources/UI/UiAtlas.json", "{\"image\": ", "sprite atlas"},
        {"atlas image", "data/Resources/UI/UiAtlas.png", "\x89PNG not really", "sprite atlas"},
        {"atlas of 3 GB", "data/Resources/UI/UiAtlas.json", "{", "is damaged (larger than 64 MB)", 3ull << 30},
        {"town scene cut short", "content/Scenes/MainCity.json", "{\"objects\": [{\"name\": \"Town", "scene 'MainCity' cannot be loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root);
        const std::string share = ShareWith(c.file, c.text);
        if (c.size) fs::resize_file(root / "share" / c.file, c.size);
        const GameRun r = Game("--data-dir " + data, share);
        EXPECT_EQ(r.code, 1) << r.output;
        size_t lines = 0;
        for (size_t at = r.output.find(c.said); at != std::string::npos; at = r.output.find(c.said, at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << r.output;
        EXPECT_NE(r.output.find("the run cannot do what it was asked"), std::string::npos) << r.output;
    }
}

TEST_F(RunOutcomeTest, SecondCopyOnOneDataFolderStops) {
    fs::create_directories(data);
    const int fd = ::open((data + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const GameRun r = Game("--data-dir " + data + " --frames 5");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("another copy of Fort Merge is running"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(data + "/dravoData.bin"));
    ::close(fd);
    EXPECT_EQ(Game("--data-dir " + data + " --frames 5").code, 0);
}

}  // namespace

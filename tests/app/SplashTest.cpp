// The splash sequence: the progress a player sees, the two player paths, and table files that fail.
#include "app/SplashController.h"

#include "data/DataManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/FlowTest.h"

#include <fstream>

namespace {

class SplashTest : public fmtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        content = dir + "/content";
        generated = dir + "/generated";
        std::filesystem::create_directories(content + "/Scenes");
        std::filesystem::create_directories(generated);
        std::filesystem::copy_file(std::string(FM_BINARY_DIR) + "/data/TableData.bin", generated + "/TableData.bin");
        engine::Paths::Init(dir, content, generated);
        // Twelve roots: the engine builds four a frame, so the load shows progress over three frames.
        WriteScene("MainCity", 12);
        WriteScene("Battle_Grass", 1);
    }
    void TearDown() override {
        SplashController::SetTableLoader(nullptr);
        FlowTest::TearDown();
    }
    void WriteScene(const std::string& name, int roots) {
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < roots; ++i) objects.push_back({{"name", name + "Object" + std::to_string(i)}});
        std::ofstream(content + "/Scenes/" + name + ".json") << nlohmann::json{{"objects", objects}}.dump();
    }
    /// The splash objects as the scene holds them: the controller with its label and two bars.
    SplashController* MakeSplash() {
        auto* go = engine::GameObject::Create("SplashCanvas");
        label = engine::GameObject::Create("ProgressLabel", &go->transform())->AddComponent<engine::Text>();
        label->text = "Loading";
        bar = engine::GameObject::Create("Bar", &go->transform())->AddComponent<engine::Image>();
        fakeBar = engine::GameObject::Create("FakeBar", &go->transform())->AddComponent<engine::Image>();
        bar->fillAmount = fakeBar->fillAmount = 0;
        message = engine::GameObject::Create("Message", &go->transform())->AddComponent<engine::Text>();
        auto* s = go->AddComponent<SplashController>();
        s->progress = label;
        s->progressSlider = bar;
        s->fakeProgressSlider = fakeBar;
        s->message = message;
        return s;
    }
    /// Steps until the active scene is `name`, recording each distinct label text; false if it never comes.
    bool RunUntilScene(const std::string& name, std::vector<std::string>& labels, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            if (engine::SceneManager::GetActiveScene().name == name) return true;
            Step();
            if (engine::GameObject::Find("SplashCanvas") == nullptr) continue;  // replaced by the new scene
            if (labels.empty() || labels.back() != label->text) labels.push_back(label->text);
            EXPECT_FLOAT_EQ(bar->fillAmount, fakeBar->fillAmount);
        }
        return false;
    }
    static void SetReturningPlayer() {
        SaveManager& save = SaveManager::Instance();
        save.Init();
        save.playerConfig.curLevelID = 3;
        save.SavePlayerCfg();
    }
    std::string content, generated;
    engine::Text* label = nullptr;
    engine::Text* message = nullptr;
    engine::Image* bar = nullptr;
    engine::Image* fakeBar = nullptr;
};

// A fetch that reports a quarter, half and all of the file on successive frames, then decodes it.
engine::Routine ScriptedFetch() {
    DataManager& dm = DataManager::Instance();
    for (float p : {0.0f, 0.0f, 0.25f, 0.5f, 1.0f}) {
        dm.downloadProgress = p * dm.downloadPercent;
        co_await engine::NextFrame();
    }
    dm.InitData();
    dm.downloadProgress = 1.0f;
}

TEST_F(SplashTest, ReturningPlayerSeesTheFetchThenTheSceneLoadAndArrivesInTheTown) {
    SetReturningPlayer();
    SplashController::SetTableLoader(ScriptedFetch);
    MakeSplash();
    std::vector<std::string> labels;
    ASSERT_TRUE(RunUntilScene("MainCity", labels));
    // "Loading" stays while there is no progress; 45 % once fetched, 50 % once decoded; the scene
    // load adds its share until the engine reports 0.9, which counts as the whole. The last label
    // (100 %) is drawn in the frame the splash goes, so it is read from the log.
    EXPECT_EQ(labels, (std::vector<std::string>{"Loading", "11%", "22%", "45%", "50%", "65%", "80%"}));
    std::vector<std::string> logged;
    for (const auto& l : log.Lines())
        if (l.text.rfind("loading ", 0) == 0 || l.text.rfind("splash: loading scene", 0) == 0) logged.push_back(l.text);
    EXPECT_EQ(logged, (std::vector<std::string>{"loading 11%", "loading 22%", "loading 45%", "loading 50%", "splash: loading scene 'MainCity'",
                                                "loading 65%", "loading 80%", "loading 100%"}));
    EXPECT_NE(engine::GameObject::Find("MainCityObject11"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("SplashCanvas"), nullptr);

    // A returning player keeps the formation as saved: no starting army, no stage 1 unlocks.
    SaveManager::Instance().Close();
    SaveManager::Instance().Init();
    const auto& player = SaveManager::Instance().playerConfig;
    EXPECT_EQ(player.curLevelID, 3);
    EXPECT_FALSE(player.IsInitArmy());
}

TEST_F(SplashTest, NewPlayerGoesToStageOneWithItsCellsUnlockedAndSavedBeforeTheLoad) {
    // A player who never won but already has a formation cell open gets no starting army, so the
    // open cells show what stage 1's row unlocked.
    SaveManager& save = SaveManager::Instance();
    save.Init();
    save.playerConfig.UnlockArmyCell(20);
    save.SavePlayerCfg();
    SplashController* splash = MakeSplash();
    ASSERT_TRUE(StepUntil([&] { return splash->mAsync != nullptr; }, 60));
    EXPECT_TRUE(log.Contains("splash: loading scene 'Battle_Grass'"));
    const BattleStageDefine* stage1 = DataManager::Instance().csvData.GetBattleStageByID(1);
    ASSERT_NE(stage1, nullptr);
    ASSERT_EQ(stage1->SceneName, "Battle_Grass");
    ASSERT_FALSE(stage1->UnlockGridIndex.empty());
    const std::vector<int32_t> unlocks = stage1->UnlockGridIndex;
    save.Close();
    save.Init();  // what is on disk as the load starts
    for (int idx = 0; idx < 25; ++idx) {
        const bool listed = std::find(unlocks.begin(), unlocks.end(), idx) != unlocks.end();
        EXPECT_EQ(save.playerConfig.IsLock(idx), !listed && idx != 20) << idx;
        EXPECT_EQ(save.playerConfig.armyCells[static_cast<size_t>(idx)].armyID, 0) << idx;
    }
    std::vector<std::string> labels;
    ASSERT_TRUE(RunUntilScene("Battle_Grass", labels));
    EXPECT_TRUE(log.Contains("loading 100%"));
}

TEST_F(SplashTest, BrandNewPlayerGetsTheStartingArmyAndEntersStageOne) {
    MakeSplash();
    std::vector<std::string> labels;
    ASSERT_TRUE(RunUntilScene("Battle_Grass", labels));
    SaveManager::Instance().Close();
    SaveManager::Instance().Init();
    const auto& player = SaveManager::Instance().playerConfig;
    for (int idx : {1, 2, 3, 7}) EXPECT_EQ(player.armyCells[static_cast<size_t>(idx)].armyID, 1) << idx;
    EXPECT_EQ(player.curLevelID, 0);
}

TEST_F(SplashTest, TableFileThatFailsStopsTheSplashWithAMessage) {
    std::vector<uint8_t> good;
    {
        std::ifstream in(generated + "/TableData.bin", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* shown;
    };
    const Case cases[] = {
        {"a byte of the body changed", [](std::vector<uint8_t>& b) { b.back() ^= 0x5A; }, "check result 4 (checksum differs)"},
        {"not a table file", [](std::vector<uint8_t>& b) { b[4] = 'X'; }, "check result 1"},
        {"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(20); }, "TableData.bin is damaged"},
        {"missing", nullptr, "TableData.bin is missing"},
        {"a folder in its place", nullptr, "TableData.bin is not a file"},
    };
    SetReturningPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();
        log.Clear();
        if (c.damage) {
            std::vector<uint8_t> bytes = good;
            c.damage(bytes);
            std::ofstream(generated + "/TableData.bin", std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        } else {
            std::filesystem::remove_all(generated + "/TableData.bin");
            if (std::string(c.what).find("folder") != std::string::npos) std::filesystem::create_directory(generated + "/TableData.bin");
        }
        DataManager::Instance().downloadProgress = 0;
        SplashController* splash = MakeSplash();
        Step(120);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Test");  // no scene was loaded
        EXPECT_NE(splash->failure().find(c.shown), std::string::npos) << splash->failure();
        EXPECT_EQ(message->text, splash->failure());
        EXPECT_TRUE(log.Contains(c.shown));
        EXPECT_FALSE(log.Contains("splash: loading scene"));
        if (!c.damage) EXPECT_EQ(label->text, "45%");  // a fetch error keeps the bar at 45 %
        else EXPECT_NE(label->text, "50%");           // the tables' half is never shown as done
    }
}

}  // namespace

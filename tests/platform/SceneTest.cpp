// Scene changes: single-mode replacement, survivors, background progress and notifications.
#include "support/EngineTest.h"

#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {
// Runs scene changes against a temporary content folder holding two scenes written for each test,
// "Big" with ten objects and "Small" with one. The tests ask SceneManager for a change, advance
// frames with Step, and then look at which objects, assets and notifications came through.
// LoadScene only requests the switch, so a check before Step still sees the old scene and a check
// after it sees the new one. The folder name carries the process id, which keeps test processes
// running side by side out of each other's files.
class SceneTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("fm_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Scenes");
        Paths::Init((dir / "data").string(), dir.string());
        std::string objs;
        // The comma goes in front of each object but the first, which keeps the list valid JSON.
        // Names run from obj0 to obj9.
        for (int i = 0; i < 10; ++i) objs += std::string(i ? "," : "") + "{\"name\": \"obj" + std::to_string(i) + "\"}";
        Write("Big", "{\"objects\": [" + objs + "]}");
        Write("Small", R"({"objects": [{"name": "only"}]})");
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Paths is pointed away from the temporary folder before that folder is deleted, so later
        // lookups do not resolve into a removed directory.
        Paths::Init({}, FM_CONTENT_DIR);
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test loads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "Scenes" / (name + ".json")) << text; }
    std::filesystem::path dir;
};
// An asset that counts how often it is read.
struct CountedAsset : Asset {
    static inline int reads = 0;
    static std::shared_ptr<CountedAsset> LoadAsset(const std::string&) {
        ++reads;
        return std::make_shared<CountedAsset>();
    }
};
}  // namespace

// A texture both scenes draw is read once: the next scene keeps what it holds, finds again what
// the old scene left unused, and only what nobody asked for through a scene change is let go.
TEST_F(SceneTest, AssetsLiveThroughASceneChangeThatUsesThem) {
    CountedAsset::reads = 0;
    const auto held = Resources::Load<CountedAsset>("held");
    // The returned shared_ptr dies with this statement; the weak_ptr watches the asset without
    // keeping it alive.
    const std::weak_ptr<CountedAsset> unused = Resources::Load<CountedAsset>("unused");
    Resources::UnloadUnusedAssets();  // as the loading screen does
    EXPECT_FALSE(unused.expired());   // set aside until the scene change
    Resources::Load<CountedAsset>("asked-later");
    ASSERT_TRUE(SceneManager::LoadScene("Small"));
    Step();  // the scene changes at the end of the frame
    EXPECT_TRUE(unused.expired());
    EXPECT_EQ(Resources::Load<CountedAsset>("held"), held);
    const std::weak_ptr<CountedAsset> later = Resources::Load<CountedAsset>("asked-later");
    // One read each for "held", "unused" and "asked-later": the repeated loads after the scene
    // change added none.
    EXPECT_EQ(CountedAsset::reads, 3);
    // Not held through two more scene changes: let go.
    for (const char* scene : {"Big", "Small"}) {
        ASSERT_TRUE(SceneManager::LoadScene(scene));
        Step();
    }
    EXPECT_TRUE(later.expired());
    EXPECT_EQ(Resources::Load<CountedAsset>("held"), held);
}

TEST_F(SceneTest, SingleModeReplacesAllButSurvivors) {
    Ref<GameObject> plain(GameObject::Create("plain"));
    GameObject* keep = GameObject::Create("keep");
    GameObject* keepChild = GameObject::Create("keepChild", &keep->transform());
    GameObject::DontDestroyOnLoad(keepChild);  // marks its root
    Ref<GameObject> rk(keep);
    std::vector<std::string> events;
    const int a = SceneManager::AddSceneUnloaded([&](const Scene& s) { events.push_back("unloaded " + s.name); });
    const int b = SceneManager::AddSceneLoaded([&](const Scene& s) { events.push_back("loaded " + s.name); });
    ASSERT_TRUE(SceneManager::LoadScene("Small"));
    EXPECT_TRUE(plain) << "the switch happens at the end of the frame";
    Step();
    // The callbacks capture the local events by reference, so they must be gone before it leaves
    // scope.
    SceneManager::RemoveCallback(a);
    SceneManager::RemoveCallback(b);
    EXPECT_FALSE(plain);
    EXPECT_TRUE(rk);
    EXPECT_NE(GameObject::Find("only"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Small");
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Test", "loaded Small"}));
}

TEST_F(SceneTest, BackgroundLoadReportsProgressOverFrames) {
    auto op = SceneManager::LoadSceneAsync("Big");
    std::vector<float> seen;
    // The limit of ten frames keeps a load that never finishes from hanging the test.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        Step();
        seen.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->succeeded());
    ASSERT_GE(seen.size(), 3u);
    EXPECT_GT(seen.front(), 0.0f);
    EXPECT_LT(seen.front(), 0.9f);
    // The last entry was taken after the step that finished the load, so the one before it is the
    // final frame of waiting. The size check above keeps this index in range.
    EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f) << "0.9 is shown for a frame before the switch";
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_NE(GameObject::Find("obj9"), nullptr);
}

TEST_F(SceneTest, MissingOrDamagedSceneKeepsTheCurrentOne) {
    Write("Broken", "{ not json");
    Ref<GameObject> plain(GameObject::Create("plain"));
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains("scene 'Nowhere' not found"));
    auto op = SceneManager::LoadSceneAsync("Broken");
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    // This path leads back to the existing Small file, so it is refused for its form and not
    // because the file is missing.
    EXPECT_FALSE(SceneManager::LoadScene("../Scenes/Small"));
    Step(2);
    EXPECT_TRUE(plain);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Test");
}

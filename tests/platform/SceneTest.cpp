// Scene changes: single-mode replacement, survivors, background progress and notifications.
#include "support/EngineTest.h"

#include "platform/GameObject.h"
#include "platform/Paths.h"

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {
// Writes two small scene files into a content folder of its own, one with ten objects and one with
// a single object, and has SceneManager load them by name. Step moves the frames on, which is when
// a requested switch takes effect, so the tests look at the state both before and after stepping.
// The starting scene is called "Test".
class SceneTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("fm_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Scenes");
        Paths::Init((dir / "data").string(), dir.string());
        std::string objs;
        // The comma goes in front of each entry but the first, because JSON allows none after the
        // last.
        for (int i = 0; i < 10; ++i) objs += std::string(i ? "," : "") + "{\"name\": \"obj" + std::to_string(i) + "\"}";
        Write("Big", "{\"objects\": [" + objs + "]}");
        Write("Small", R"({"objects": [{"name": "only"}]})");
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Paths are shared by the whole process, so the usual content folder is set again before
        // this one is deleted.
        Paths::Init({}, FM_CONTENT_DIR);
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads the scene.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "Scenes" / (name + ".json")) << text; }
    std::filesystem::path dir;
};
}  // namespace

TEST_F(SceneTest, SingleModeReplacesAllButSurvivors) {
    // A Ref tests false once its object is destroyed, which lets the test ask about the object
    // without touching freed memory.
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
    // Both callbacks write to the local events vector, so they are removed before it goes out of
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
    // The limit of ten frames turns a load that never ends into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        Step();
        seen.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->succeeded());
    // Three values are needed so that the first, the last but one and the last are different
    // samples.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_GT(seen.front(), 0.0f);
    EXPECT_LT(seen.front(), 0.9f);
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
    // Done without any Step: a file that does not parse fails inside the call.
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    // Small.json does exist at that path, so the refusal is about the form of the name and not
    // about a missing file.
    EXPECT_FALSE(SceneManager::LoadScene("../Scenes/Small"));
    // Two frames give a switch queued by mistake the time to show up.
    Step(2);
    EXPECT_TRUE(plain);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Test");
}

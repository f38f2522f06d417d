// Hot reload of layouts: a changed layout file loads the scene again with the new content.
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/SceneManager.h"
#include "platform/ui/LayoutWatcher.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// A small content tree is written to the test's data directory, with one scene whose only object
// comes from one prefab file. The tests rewrite that file, ask the watcher to look, and read the
// label's text after a step to see which version is running.
class LayoutWatcherTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::path(mDataDir) / "content";
        fs::create_directories(root / "Scenes");
        fs::create_directories(root / "Resources/Prefabs/UI");
        std::ofstream(root / "Scenes/Screen.json") << R"({"objects": [{"name": "Hud", "prefab": "Prefabs/UI/Hud"}]})";
        WriteLayout("Gold");
        Paths::Init(mDataDir + "/data", root.string(), FM_DATA_DIR);
    }
    // Replaces the layout file with one showing the given label. The stamp is the present plus a
    // growing number of seconds, so two writes in quick succession still get different times.
    void WriteLayout(const std::string& label) {
        const fs::path f = root / "Resources/Prefabs/UI/Hud.json";
        std::ofstream(f) << R"({"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
            "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": ")"
                         << label << R"("}]}]})";
        // File times may be coarse: move the stamp on by hand.
        fs::last_write_time(f, fs::file_time_type::clock::now() + std::chrono::seconds(++mTick));
    }
    // A missing object and a missing Text both give "(none)", so a failed load shows up as a plain
    // text mismatch.
    std::string Label() {
        GameObject* go = GameObject::Find("Label");
        return go && go->GetComponent<Text>() ? go->GetComponent<Text>()->text : "(none)";
    }
    fs::path root;
    int mTick = 0;
};

TEST_F(LayoutWatcherTest, AChangedLayoutReloadsTheSceneAndADamagedOneKeepsItRunning) {
    ASSERT_TRUE(SceneManager::LoadScene("Screen"));
    Step(1);
    EXPECT_EQ(Label(), "Gold");
    EXPECT_FALSE(LayoutWatcher::CheckNow()) << "the first look only takes stock";
    EXPECT_FALSE(LayoutWatcher::CheckNow());
    WriteLayout("Coins");
    EXPECT_TRUE(LayoutWatcher::CheckNow());
    Step(1);
    EXPECT_EQ(Label(), "Coins");

    // A broken file is reported; the game goes on and picks up the repaired file.
    std::ofstream(root / "Resources/Prefabs/UI/Hud.json") << "{ not json";
    // This write bypasses WriteLayout, so the stamp is moved on here with the same counter.
    fs::last_write_time(root / "Resources/Prefabs/UI/Hud.json", fs::file_time_type::clock::now() + std::chrono::seconds(++mTick));
    // True means that a change was noticed, not that the file could be read.
    EXPECT_TRUE(LayoutWatcher::CheckNow());
    Step(1);
    EXPECT_TRUE(log.Contains("Hud"));
    WriteLayout("Gems");
    EXPECT_TRUE(LayoutWatcher::CheckNow());
    Step(1);
    EXPECT_EQ(Label(), "Gems");
}

}  // namespace

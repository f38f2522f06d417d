// The on-screen line while progress cannot be saved.
#include "app/SaveWarning.h"

#include "data/SaveManager.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "tests/support/EngineTest.h"

#include <cerrno>

namespace {

// Drives a save into failure through the fault hook and checks that the warning's text, its line
// object and the log follow the result of the latest save. The hook and the open save are static
// state that outlives a test, so TearDown clears the hook before it closes the save.
class SaveWarningTest : public fmtest::EngineTest {
protected:
    void TearDown() override {
        engine::SaveFile::SetFaultHookForTests({});
        SaveManager::Instance().Close();
        EngineTest::TearDown();
    }
};

TEST_F(SaveWarningTest, ShownWhileASaveFailedAndGoneOnceOneSucceeds) {
    SaveManager& save = SaveManager::Instance();
    save.Close();
    save.Init();
    auto* global = engine::GameObject::Create("Global");
    auto* warning = global->AddComponent<SaveWarning>();
    Step(2);
    EXPECT_EQ(warning->shown(), "");
    EXPECT_EQ(global->transform().Find("SaveWarning"), nullptr) << "nothing is made while saves work";

    // Only the write of the temp file fails, with ENOSPC; every other step gets 0 and goes on as
    // usual.
    engine::SaveFile::SetFaultHookForTests([](engine::SaveFile::Step s) { return s == engine::SaveFile::Step::WriteTemp ? ENOSPC : 0; });
    save.playerConfig.gold = 5;
    EXPECT_FALSE(save.SavePlayerCfg());
    Step(1);
    EXPECT_EQ(warning->shown(), "progress not saved: disk full");
    auto* lineTransform = global->transform().Find("SaveWarning/Panel/Text");
    ASSERT_NE(lineTransform, nullptr);
    auto* line = lineTransform->gameObject();
    EXPECT_EQ(line->GetComponent<engine::Text>()->text, "progress not saved: disk full");
    EXPECT_TRUE(line->activeInHierarchy());
    EXPECT_TRUE(log.Contains("progress not saved: disk full"));

    engine::SaveFile::SetFaultHookForTests({});
    EXPECT_TRUE(save.SavePlayerCfg());
    Step(1);
    EXPECT_EQ(warning->shown(), "");
    // The line is hidden, not destroyed, so the pointer taken while it was shown is still used
    // here.
    EXPECT_FALSE(line->activeInHierarchy());
}

}  // namespace

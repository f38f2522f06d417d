// Whole battles replayed from the same seed: the first stage with the starting army, stage 40 and
// stage 80 with a full grid. Each is played as a window plays it (the scene's baked navigation
// mesh, figures posed) and again as a headless balance run may (the mesh baked at load, no poses);
// both must give the same battle step for step: neither changes anything but the time taken.
// The records' digests are printed to compare builds by hand.
#include "support/BattleSceneTest.h"
#include "battle/BattleRecorder.h"
#include "battle/BattleController.h"
#include "data/GlobalConstant.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/anim/AnimationPlayback.h"
#include "platform/nav/NavMesh.h"
#include "units/SoldierController.h"

#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using engine::Engine;
using engine::GameObject;

namespace {

struct Squad {
    int cell;
    int64_t id;
};

struct Replay {
    std::vector<std::string> steps;
    engine::NavMeshSource source = engine::NavMeshSource::None;
    bool finished = false;
    int64_t pressFrame = -1;  // the frame the battle button was pressed on
};

class BattleReplayTest : public fmtest::BattleSceneTest {
protected:
    /// Plays the battle after `won` stages with these squads (none: the starting army) to its
    /// result; one line per step with every unit's hit points and place, and the log lines.
    Replay Play(int32_t won, const std::vector<Squad>& squads, bool drawn, int framesBefore = 0, bool sdkLines = true, int pressDelay = 0,
                int townFrames = 0) {
        NewGame();
        // Frames that pass before the battle scene (a longer launch, a scene that takes a frame more
        // to build) must not change the battle.
        for (int i = 0; i < framesBefore; ++i) Engine::Step();
        PlayerConfig& p = Player();
        p.curLevelID = won;
        if (squads.empty()) p.AddArmy();
        for (const Squad& s : squads)
            if (const auto* r = Tables().GetKnightArmyByID(s.id)) p.AddArmy(s.cell, s.id, r->ArmyNum);
        engine::Random::Seed(1234);
        // The town's farmers and coins draw as they please; the battle after them must not notice.
        if (townFrames > 0) {
            EXPECT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
            for (int i = 0; i < townFrames; ++i) Engine::Step();
        }
        run.autoBattle = true;
        engine::NavMesh::SetBakedFilesUsed(drawn);
        engine::AnimationPlayback::SetPosing(drawn);

        Replay out;
        // Where the mesh came from differs on purpose.
        // Analytics records carry the frame and time since the start, which frames before do move.
        // Whether the new cell was still to collect (the town may have shown it) is no part of the battle.
        fmtest::BattleRecorder record([sdkLines](const std::string& t) {
            return t.rfind("NavMesh:", 0) != 0 && (sdkLines || t.rfind("sdk ", 0) != 0) && t.rfind("auto battle: collecting", 0) != 0;
        });
        EXPECT_TRUE(engine::SceneManager::LoadScene(NextStageScene()));
        Engine::Step();
        out.source = engine::NavMesh::Source();
        AutoBattle* autoPlayer = nullptr;
        while (engine::Time::frameCount() < 60 * 150 && !(autoPlayer && autoPlayer->finished())) {
            Engine::Step();
            if (GameObject* go = GameObject::Find("Battle"); go && !autoPlayer) {
                autoPlayer = go->GetComponent<AutoBattle>();
                if (autoPlayer) autoPlayer->DelayPress(pressDelay);
            }
            if (autoPlayer && autoPlayer->pressed() && out.pressFrame < 0) out.pressFrame = engine::Time::frameCount() - framesBefore - townFrames;
        }
        out.finished = autoPlayer && autoPlayer->finished();
        // Steps are counted from the scene's load, whatever came before it.
        for (std::string& step : record.steps) {
            const size_t colon = step.find(':');
            step = std::to_string(std::stoll(step.substr(0, colon)) - framesBefore - townFrames) + step.substr(colon);
        }
        out.steps = std::move(record.steps);
        return out;
    }

    /// The steps from the press of the battle button on, counted from the press.
    static std::vector<std::string> FromThePress(const Replay& r) {
        std::vector<std::string> out;
        for (const std::string& step : r.steps) {
            const size_t colon = step.find(':');
            const int64_t frame = std::stoll(step.substr(0, colon)) - r.pressFrame;
            if (frame >= 0) out.push_back(std::to_string(frame) + step.substr(colon));
        }
        return out;
    }

    static size_t Digest(const std::vector<std::string>& steps) {
        size_t h = 0;
        for (const auto& s : steps) h = h * 1000003u ^ std::hash<std::string>{}(s);
        return h;
    }
};

TEST_F(BattleReplayTest, BakedMeshAndUnposedFiguresPlayTheSameBattle) {
    std::vector<Squad> grid;
    const int64_t level6[] = {6, 14, 22, 30, 38, 46, 54};
    for (int cell = 0; cell < 25; ++cell) grid.push_back({cell, level6[cell % 7]});
    const std::vector<Squad> mid = {{0, 3}, {1, 11}, {2, 19}, {5, 27}, {6, 35}, {7, 43}, {10, 51}, {11, 4}};
    const struct {
        int32_t won;
        std::vector<Squad> squads;
    } cases[] = {{0, {}}, {39, mid}, {79, grid}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("stage {}", c.won + 1));
        const Replay baked = Play(c.won, c.squads, true);
        const Replay atLoad = Play(c.won, c.squads, false);  // and not posed
        EXPECT_EQ(baked.source, engine::NavMeshSource::Loaded);
        EXPECT_EQ(atLoad.source, engine::NavMeshSource::Baked);
        ASSERT_TRUE(baked.finished);
        ASSERT_GT(baked.steps.size(), 300u);
        ASSERT_EQ(baked.steps.size(), atLoad.steps.size());
        for (size_t i = 0; i < baked.steps.size(); ++i) ASSERT_EQ(baked.steps[i], atLoad.steps[i]) << "step " << i;
        std::printf("stage %d: %zu steps, digest %016zx\n", c.won + 1, baked.steps.size(), Digest(baked.steps));
    }
}

TEST_F(BattleReplayTest, FramesBeforeTheBattleSceneChangeNothing) {
    const std::vector<Squad> squads = {{0, 3}, {1, 11}, {2, 3}, {5, 19}};
    const Replay plain = Play(1, squads, false, 0, false);
    ASSERT_TRUE(plain.finished);
    for (int framesBefore : {1, 7, 1000}) {
        SCOPED_TRACE(fmt::format("{} frames before", framesBefore));
        const Replay later = Play(1, squads, false, framesBefore, false);
        ASSERT_EQ(plain.steps.size(), later.steps.size());
        for (size_t i = 0; i < plain.steps.size(); ++i) ASSERT_EQ(plain.steps[i], later.steps[i]) << "step " << i;
    }
}

// A player may look at the set-up for any number of frames before pressing the battle button: the
// fight counts from the press, the archers' first shots and the end check with it.
TEST_F(BattleReplayTest, TheFrameOfThePressChangesNothing) {
    std::vector<Squad> squads;
    for (int cell = 0; cell < 9; ++cell) squads.push_back({cell, cell < 6 ? 6 : 14});
    const Replay plain = Play(11, squads, false, 0, false);
    ASSERT_TRUE(plain.finished);
    const std::vector<std::string> fight = FromThePress(plain);
    ASSERT_GT(fight.size(), 300u);
    for (int delay : {1, 7, 31}) {
        SCOPED_TRACE(fmt::format("pressed {} frames later", delay));
        const Replay later = Play(11, squads, false, 0, false, delay);
        EXPECT_EQ(later.pressFrame, plain.pressFrame + delay);
        const std::vector<std::string> laterFight = FromThePress(later);
        for (size_t i = 0; i < std::min(fight.size(), laterFight.size()); ++i) ASSERT_EQ(fight[i], laterFight[i]) << "step " << i;
        ASSERT_EQ(fight.size(), laterFight.size());
    }
}

// The same seed plays the same battle whether the player came to it at once or after a long look
// at the town.
TEST_F(BattleReplayTest, FramesInTheTownBeforeChangeNothing) {
    const std::vector<Squad> squads = {{0, 3}, {1, 11}, {2, 3}, {5, 19}};
    const Replay plain = Play(1, squads, false, 0, false, 0, 1);
    ASSERT_TRUE(plain.finished);
    const std::vector<std::string> fight = FromThePress(plain);
    for (int townFrames : {2, 300}) {
        SCOPED_TRACE(fmt::format("{} frames in the town", townFrames));
        const std::vector<std::string> later = FromThePress(Play(1, squads, false, 0, false, 0, townFrames));
        for (size_t i = 0; i < std::min(fight.size(), later.size()); ++i) ASSERT_EQ(fight[i], later[i]) << "step " << i;
        ASSERT_EQ(fight.size(), later.size());
    }
}

}  // namespace

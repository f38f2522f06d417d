// The first battle played through the game loop: once on the fixed clock of the headless run, once
// on a window's irregular clock (4, 7 and 33 ms passes and a 250 ms stall). Both must give the same
// battle, step for step.
#include "support/BattleSceneTest.h"
#include "battle/BattleRecorder.h"
#include "battle/BattleController.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "units/SoldierController.h"

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

using engine::Engine;
using engine::GameObject;

namespace {

class IrregularClock final : public engine::FrameClock {
public:
    double NextDelta() override {
        static constexpr double kPasses[] = {0.004, 0.007, 0.033, 0.004, 0.250, 0.007, 0.033};
        return kPasses[mNext++ % std::size(kPasses)];
    }

private:
    size_t mNext = 0;
};

class FixedStepBattleTest : public fmtest::BattleSceneTest {
protected:
    /// Plays a new player's first battle to its result on the given clock; one line per step
    /// with every unit's hit points and place, and the battle's log lines at the step they came.
    std::vector<std::string> PlayFirstBattle(std::unique_ptr<engine::FrameClock> clock) {
        NewGame();
        Player().AddArmy();  // the starting army
        engine::Random::Seed(1234);
        run.autoBattle = true;
        Engine::SetClock(std::move(clock));

        fmtest::BattleRecorder record;
        EXPECT_TRUE(engine::SceneManager::LoadScene("Battle_Grass"));
        AutoBattle* autoPlayer = nullptr;
        while (engine::Time::frameCount() < 60 * 90 && !(autoPlayer && autoPlayer->finished())) {
            Engine::Tick();
            if (GameObject* go = GameObject::Find("Battle")) autoPlayer = go->GetComponent<AutoBattle>();
        }
        EXPECT_TRUE(autoPlayer && autoPlayer->finished());
        return std::move(record.steps);
    }
};

TEST_F(FixedStepBattleTest, WindowClockPlaysTheHeadlessBattleStepForStep) {
    const auto headless = PlayFirstBattle(std::make_unique<engine::FixedClock>());
    const auto window = PlayFirstBattle(std::make_unique<IrregularClock>());
    ASSERT_GT(headless.size(), 300u);
    bool ended = false;
    for (const auto& l : headless) ended |= l.find("battle won") != std::string::npos || l.find("battle lost") != std::string::npos;
    EXPECT_TRUE(ended);
    // The window's loop may stop a few steps later (a pass runs all its due steps); up to the
    // headless end, every step is the same.
    ASSERT_GE(window.size(), headless.size());
    for (size_t i = 0; i < headless.size(); ++i) ASSERT_EQ(window[i], headless[i]) << "step " << i;
}

}  // namespace

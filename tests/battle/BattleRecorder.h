// Records a battle step by step: every unit's hit points and place, and the log lines of the step.
#pragma once

#include "battle/BattleController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "units/SoldierController.h"

#include <fmt/format.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace fmtest {

/// While it lives, one line per step after LateUpdate; `keepLine` filters the log lines.
class BattleRecorder {
public:
    explicit BattleRecorder(std::function<bool(const std::string&)> keepLine = {}) : mKeep(std::move(keepLine)) {
        mHook = engine::Engine::AddFrameHook(engine::FramePhase::LateUpdate, [this] { Record(); });
    }
    ~BattleRecorder() { engine::Engine::RemoveFrameHook(mHook); }
    BattleRecorder(const BattleRecorder&) = delete;
    BattleRecorder& operator=(const BattleRecorder&) = delete;

    std::vector<std::string> steps;

private:
    void Record() {
        std::string line = fmt::format("{}:", engine::Time::frameCount());
        if (engine::GameObject* go = engine::GameObject::Find("Battle"))
            if (auto* b = go->GetComponent<BattleController>())
                for (auto* side : {&b->GetKnightArmy(), &b->GetEnemyArmy()})
                    for (SoldierController* s : *side) {
                        const auto p = s->position();
                        line += fmt::format(" {}@{:.4f},{:.4f}", s->CurHp, p.x, p.z);
                    }
        // SDK records carry the wall clock ("unix"), which is no part of the battle.
        static const std::regex wallClock(R"("unix":\d+)");
        for (; mLogged < mCapture.Lines().size(); ++mLogged)
            if (const std::string& t = mCapture.Lines()[mLogged].text; !mKeep || mKeep(t))
                line += " | " + std::regex_replace(t, wallClock, "\"unix\":_");
        steps.push_back(std::move(line));
    }
    std::function<bool(const std::string&)> mKeep;
    engine::LogCapture mCapture;
    size_t mLogged = 0;
    int mHook = 0;
};

}  // namespace fmtest

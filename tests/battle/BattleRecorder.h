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
#include <string_view>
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
    // SDK records carry the wall clock ("unix":<seconds>), which is no part of the battle.
    static std::string WithoutWallClock(std::string text) {
        static constexpr std::string_view kKey = "\"unix\":";
        for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + 1)) {
            const size_t digits = at + kKey.size();
            size_t end = digits;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            if (end > digits) text.replace(digits, end - digits, "_");
        }
        return text;
    }
    void Record() {
        std::string line = fmt::format("{}:", engine::Time::frameCount());
        if (engine::GameObject* go = engine::GameObject::Find("Battle"))
            if (auto* b = go->GetComponent<BattleController>())
                for (auto* side : {&b->GetKnightArmy(), &b->GetEnemyArmy()})
                    for (SoldierController* s : *side) {
                        const auto p = s->position();
                        line += fmt::format(" {}@{:.4f},{:.4f}", s->stats().CurHp, p.x, p.z);
                    }
        for (; mLogged < mCapture.Lines().size(); ++mLogged)
            if (const std::string& t = mCapture.Lines()[mLogged].text; !mKeep || mKeep(t)) line += " | " + WithoutWallClock(t);
        steps.push_back(std::move(line));
    }
    std::function<bool(const std::string&)> mKeep;
    engine::LogCapture mCapture;
    size_t mLogged = 0;
    int mHook = 0;
};

}  // namespace fmtest

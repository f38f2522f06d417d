// The health bar test scene's driver: three-layer bars losing hit points and filling up again.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Object.h"

#include <cstdint>
#include <vector>

namespace tolvane {
class HpManager;
}

/// Scene "HpBarDemo". Every `hitEvery` seconds each bar of the scene (in name order) loses a part
/// of its hit points: the top layer drops at once and the trailing layer follows; an empty bar
/// starts again full.
class HpBarDemo final : public engine::Behaviour {
    ENGINE_COMPONENT(HpBarDemo)
public:
    HpBarDemo() = default;

    /// Hit points of each bar, in name order (100 for bars beyond the list).
    std::vector<float> maxHp;
    float hitEvery = 0.8f;

    static void Fields(engine::FieldList<HpBarDemo>& f) {
        f.Add("maxHp", &HpBarDemo::maxHp, "hit points of each bar, in name order")
            .Add("hitEvery", &HpBarDemo::hitEvery, "seconds between hits");
    }

    struct Bar {
        engine::Ref<tolvane::HpManager> manager;
        float max = 100;
        std::int32_t hp = 0;
    };
    const std::vector<Bar>& bars() const { return mBars; }

protected:
    void Start() override;

private:
    engine::Routine Hits();
    void Fill(Bar& bar);
    std::vector<Bar> mBars;
};

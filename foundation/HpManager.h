// A three-layer health bar: a background, a trailing bar that catches up, and the instant bar.
#pragma once

#include "foundation/MeshItem.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Object.h"

#include <cstdint>

namespace tolvane {

/// Its three layers are children set in the template, drawn bottom to top.
class HpManager final : public engine::Behaviour {
    ENGINE_COMPONENT(HpManager)
public:
    HpManager() = default;

    /// The instant bar.
    engine::Ref<MeshItem> hpTop;
    /// The trailing bar.
    engine::Ref<MeshItem> hpMiddle;
    /// The background.
    engine::Ref<MeshItem> hpbottom;

    static void Fields(engine::FieldList<HpManager>& f) {
        f.Add("hpTop", &HpManager::hpTop, "layer that shows hit points at once")
            .Add("hpMiddle", &HpManager::hpMiddle, "layer that trails behind")
            .Add("hpbottom", &HpManager::hpbottom, "background layer");
    }

    /// Full bars for `maxHp`; the bar's own object is hidden until someone shows it.
    void Init(float maxHp);
    /// Hit points now: the top bar jumps there, the middle one follows; nothing for hp <= 0.
    void OnModifyHp(std::int32_t hp);

private:
    float mMaxLife = 0;
};

}  // namespace tolvane

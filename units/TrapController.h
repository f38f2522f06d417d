// A trap placed by a skill blow or an arriving bullet: hurts the other side in an area, again and
// again, for a number of hits or for a time.
#pragma once

#include "data/TrapDefine.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Resources.h"

#include <cstdint>
#include <memory>
#include <optional>

/// Lives on the trap template's root. Its clock is game time.
class TrapController : public engine::Behaviour {
    ENGINE_COMPONENT(TrapController)
public:
    /// `TrapDisplayType`: how a trap's life is counted.
    enum class DisplayType : std::int32_t { ByCount = 0, ByTime = 1 };

    static void Fields(engine::FieldList<TrapController>&) {}

    /// Creates the trap of the record at `pos`; nothing for ids of 0 or less or without a template.
    static TrapController* AddTrap(std::int64_t trapID, const engine::Vector3& pos, std::int32_t atk, bool isEnemy);
    /// One hit is ceiling(atk × DamagePercent % + DamageValue), before the victims' defence.
    void Init(const TrapDefine& trap, std::int32_t atk, bool isEnemy);
    /// One hit: an area attack on the side opposite the one that placed the trap.
    void AttackTarget();

    std::int32_t damage() const { return mDamage; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::optional<TrapDefine> mTrapData;
    std::int32_t mDamage = 0;
    bool mIsUpdate = false;
    float mUpdateTimeDelta = 0;
    float mAttackTimeDelta = 0;
    std::int32_t mCurDamageCount = 0;
    engine::Ref<engine::GameObject> mHitEffect;
    std::shared_ptr<engine::ResourceRequest> mHitEffectLoad;
    bool mIsEnemy = false;
};

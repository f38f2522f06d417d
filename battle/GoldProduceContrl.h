// The town's gold mine: taps on the warehouse (in the town or on the home panel's button) open the
// collection panel, one at a time.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"

#include <cstdint>

class GoldOutputDefine;
class PlayerConfig;

class GoldProduceContrl final : public engine::Behaviour {
    ENGINE_COMPONENT(GoldProduceContrl)
public:
    static constexpr const char* kReceivePanel = "Prefabs/UI/ReceiveRewardPanel";
    /// Taps on the warehouse are taken; cleared while the collection panel is open.
    static inline bool canClick = true;

    static void Fields(engine::FieldList<GoldProduceContrl>&) {}

    /// Gold made from `saveTime` to `now` at `speed` an hour, not capped; 0 when the clock is behind
    /// saveTime (set back), INT64_MAX past what a number holds.
    static int64_t GoldBetween(int64_t saveTime, int64_t now, int64_t speed);
    /// The gold stored since the last collection, not capped.
    static int64_t GetTempGolds(const PlayerConfig& player, int64_t now);
    /// The production row of the player's current stage, or nullptr.
    static const GoldOutputDefine* OutputOf(const PlayerConfig& player);

    void OnGatherCurrency();
    void OnReceive();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventSubscriptions mEvents;
};

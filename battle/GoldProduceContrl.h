// The town's gold mine: farmers carry gold from the mine to the warehouse, and taps on the warehouse
// (the building in the town or the home panel's button) open the collection panel, one at a time.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"

#include "platform/GameObject.h"

#include <cstdint>
#include <vector>

class FarmerStateContrl;
class GoldOutputDefine;
class PlayerConfig;

class GoldProduceContrl final : public engine::Behaviour {
    ENGINE_COMPONENT(GoldProduceContrl)
public:
    static constexpr const char* kReceivePanel = "Prefabs/UI/ReceiveRewardPanel";
    /// Taps on the warehouse are taken; cleared while the collection panel is open.
    static inline bool canClick = true;  // static by design: one for the whole program

    enum class PointType { producePoint = 0, wareHouse = 1 };
    static constexpr const char* kFarmer = "Prefabs/Model/TT_Peasant_nongmin";
    static constexpr const char* kWarehouseTag = "Warehouse";
    /// Folder of the warehouse models; the gold table's WarehouseName picks one.
    static constexpr const char* kWarehouseFolder = "Prefabs/Model/";

    engine::Ref<engine::GameObject> farmersParent, placeOfProduction, placeOfWarehouse, strollPoint;
    std::vector<engine::Transform*> producePoints, warehousePoints, strollPoints;
    std::vector<FarmerStateContrl*> farmerStateCtrls;
    /// The warehouse model standing in the town, nullptr when its template is missing.
    engine::GameObject* warehouse = nullptr;

    static void Fields(engine::FieldList<GoldProduceContrl>& f) {
        f.Add("farmersParent", &GoldProduceContrl::farmersParent, "where the farmers start")
            .Add("placeOfProduction", &GoldProduceContrl::placeOfProduction, "holder of the production points")
            .Add("placeOfWarehouse", &GoldProduceContrl::placeOfWarehouse, "holder of the warehouse points")
            .Add("strollPoint", &GoldProduceContrl::strollPoint, "holder of the stroll points");
    }

    engine::Vector3 RandomPoint(PointType type) const;
    /// The gold stored now reached the warehouse's capacity.
    bool FullOfWarehouse() const;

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
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::EventSubscriptions mEvents;
};

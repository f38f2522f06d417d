// Archers: fight at their long reach by melee damage and loose a visual arrow every `attackSpeed`
// seconds while in reach; their skill projectiles start at the bow.
#pragma once

#include "platform/Resources.h"
#include "platform/Time.h"
#include "units/SoldierController.h"

#include <memory>
#include <string>

class ArcherSoldierController : public SoldierController {
    ENGINE_COMPONENT(ArcherSoldierController)
public:
    // Designer-set.
    /// Node where arrows and skill projectiles appear.
    engine::Ref<engine::GameObject> arrowSpawner;
    /// Template of the flying arrow, and the effect where it lands (resource paths).
    std::string arrowPrefab = "Prefabs/Model/Arrow_Archer";
    std::string impactEffect = "Prefabs/Effects/FX_Arrow_Hit";

    static void Fields(engine::FieldList<ArcherSoldierController>& f) {
        BaseFields(f);
        f.Add("arrowSpawner", &ArcherSoldierController::arrowSpawner, "node where arrows appear")
            .Add("arrowPrefab", &ArcherSoldierController::arrowPrefab, "template of the flying arrow")
            .Add("impactEffect", &ArcherSoldierController::impactEffect, "effect where an arrow lands");
    }

    /// Archers hurt by their melee step only.
    void BaseAttack() override {}
    /// Real time of the last arrow.
    float lastShot() const { return engine::Time::Seconds(mLastUpdateTime); }

protected:
    void OnStart() override;
    void SoldierDestroy() override;
    void OnUpdate() override;
    engine::Vector3 GetBulletSpawnPos() override;

private:
    int64_t mLastUpdateTime = 0;  // BattleClock::RealNs()
    engine::Ref<engine::GameObject> mArrowTemplate, mImpactTemplate;
};

// Spearmen: skill projectiles start at the spear hand; nothing else differs from a plain unit.
#pragma once

#include "units/SoldierController.h"

class SpearManSoldierController : public SoldierController {
    ENGINE_COMPONENT(SpearManSoldierController)
public:
    /// Node where skill projectiles start.
    engine::Ref<engine::GameObject> arrowSpawner;

    static void Fields(engine::FieldList<SpearManSoldierController>& f) {
        BaseFields(f);
        f.Add("arrowSpawner", &SpearManSoldierController::arrowSpawner, "node where skill projectiles start");
    }

protected:
    engine::Vector3 GetBulletSpawnPos() override { return arrowSpawner ? arrowSpawner->transform().position() : position(); }
};

// A plain damaging projectile with the arrow's flight: hurts its target when it reaches it.
#pragma once

#include "units/Arrow.h"

#include <cstdint>

class Bullet : public Arrow {
    ENGINE_COMPONENT(Bullet)
public:
    static void Fields(engine::FieldList<Bullet>&) {}

    /// Launches at a living `target`; a `height` above 0 flies an arc. Nothing for an absent or dead
    /// one. Any flight ends after mArrowMaxFlyTime real seconds.
    void FlyToTarget(SoldierController* target, float height, std::int32_t damage, engine::GameObject* effect);
    void DestroyBullet(bool touchGround);

protected:
    void Update() override;

private:
    std::int32_t mDamage = 0;
};

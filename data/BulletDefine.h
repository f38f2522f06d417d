// One row of the projectile table: how a projectile flies, lands and what it does on arrival.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class BulletDefine {
public:
    static constexpr TableId kTable = TableId::Bullet;
    static constexpr const char* kTableName = "Bullet";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // projectile ID
    std::string BulletPrefab;                   // projectile resource name
    std::int32_t BulletType = 0;                // a value of `BulletType`
    float BulletParam = 0;                      // parameter of the projectile kind
    std::int64_t StrikeID = 0;                  // `StrikeJumpDefine` ID of the knock-back caused
    std::int32_t DamageRate = 0;                // damage in percent of the shooter's attack
    float BulletSpeed = 0;                      // flight speed
    std::int32_t BulletFlyType = 0;             // a value of `BulletFlyType`
    float BulletFlyHeight = 0;                  // arc height
    float RandomDelayTime = 0;                  // random launch delay, seconds
    std::int32_t DropPointType = 0;             // a value of `DropPointType`
    float DropPointParam = 0;                   // drop pattern parameter
    float DropPointRandomRadius = 0;            // random scatter radius
    std::int32_t ArriveTargetHandle = 0;        // handling on arrival
    float ArriveTargetDelayTime = 0;            // delay before the arrival handling, seconds
    std::string HitSound;                       // sound on hit
    std::string HitEffect;                      // effect on hit
    float EffectDuring = 0;                     // lifetime of the hit effect, seconds
    std::int64_t BuffID = 0;                    // `BuffDefine` ID applied on hit
    std::int64_t TrapID = 0;                    // `TrapDefine` ID laid on arrival

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = BulletDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("BulletPrefab", &R::BulletPrefab),
            Field("BulletType", &R::BulletType),
            Field("BulletParam", &R::BulletParam),
            Field("StrikeID", &R::StrikeID, TableId::StrikeJump),
            Field("DamageRate", &R::DamageRate),
            Field("BulletSpeed", &R::BulletSpeed),
            Field("BulletFlyType", &R::BulletFlyType),
            Field("BulletFlyHeight", &R::BulletFlyHeight),
            Field("RandomDelayTime", &R::RandomDelayTime),
            Field("DropPointType", &R::DropPointType),
            Field("DropPointParam", &R::DropPointParam),
            Field("DropPointRandomRadius", &R::DropPointRandomRadius),
            Field("ArriveTargetHandle", &R::ArriveTargetHandle),
            Field("ArriveTargetDelayTime", &R::ArriveTargetDelayTime),
            Field("HitSound", &R::HitSound),
            Field("HitEffect", &R::HitEffect),
            Field("EffectDuring", &R::EffectDuring),
            Field("BuffID", &R::BuffID, TableId::Buff),
            Field("TrapID", &R::TrapID, TableId::Trap),
        };
    }
};

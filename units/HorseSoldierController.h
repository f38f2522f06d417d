// Cavalry: hunts the farthest unit of a priority group and charges through it in three phases;
// its team skill charges to the player's end line.
#pragma once

#include "units/SoldierController.h"

#include <climits>
#include <cstdint>
#include <vector>

class HorseSoldierController : public SoldierController {
    ENGINE_COMPONENT(HorseSoldierController)
public:
    /// Phase of a charge.
    enum class AtkTargetDirect : std::int32_t { before = 0, middle = 1, after = 2 };

    static void Fields(engine::FieldList<HorseSoldierController>& f) { BaseFields(f); }

    /// The farthest unit of the list whose kind is in the filter, among those in normal state (the
    /// earlier one on ties; never one at distance 0); `soldierCount` is how many of them there are.
    SoldierController* FindFarTargetByKind(const std::vector<SoldierController*>& armyList, const std::vector<SoldierKindType>& kindFilter,
                                           std::int32_t& soldierCount) const;
    /// Ranged units first, then infantry, then cavalry and monsters; a group found empty once is
    /// given up for good.
    SoldierController* FindTarget() override;

    AtkTargetDirect phase() const { return atkDirect; }
    bool rushing() const { return mRush; }
    float chargeRadius() const { return mRadius; }

    static inline const std::vector<SoldierKindType> mArrowKindFilters{SoldierKindType::Archer, SoldierKindType::Catapult, SoldierKindType::Mage};
    static inline const std::vector<SoldierKindType> mInfantryKindFilters{SoldierKindType::Infantry, SoldierKindType::HeavyInfantry,
                                                                          SoldierKindType::Spearman};
    static inline const std::vector<SoldierKindType> mHorseKindFilters{SoldierKindType::Cavalry, SoldierKindType::None};

protected:
    void OnStart() override;
    /// The charge, in place of the base melee.
    void OnUpdate() override;
    void ModifyAgentCollisionQuality() override;
    void HandleLaunchTeamSkill() override;
    void HandleTeamSkillFinished() override;
    void CheckArmyArriveEndLine() override;
    void TeamSkillWalking() override;

private:
    void EndCharge();
    void Head(const engine::Vector3& dest);

    float mRadius = 10;
    engine::Vector3 rushDestPos{0};
    AtkTargetDirect atkDirect = AtkTargetDirect::before;
    int64_t mAfterCheckUpdate = 0;  // BattleClock::RealNs()
    bool mRush = false;
    bool hasLaunchSkill = false;
    engine::Vector3 mTeamSkillTargetPos{0};
    std::int32_t mArrowSoldierCount = INT32_MAX, mInfantrySoldierCount = INT32_MAX, mHorseSoldierCount = INT32_MAX;
    engine::Vector3 mLastDest{0};
    bool mHasDest = false;
};

// What a unit asks of the battle that owns it: the side lists, positions of the two armies, removal,
// and the stage being played. Units reach the game's state only through here and their InitData.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <vector>

class SoldierController;

/// Implemented by the battle driver. Units hold a plain pointer: the battle lives as long as its
/// scene. The side lists change only through a unit's own JoinBattle and LeaveBattle: a unit leaving
/// for any reason (death, its cell cleared, its object destroyed) takes itself off once, so the lists
/// only ever hold live units. When the battle ends first it releases its units (BattleReleased).
class IBattleField {
public:
    virtual ~IBattleField() = default;

    /// The list of the side a unit fights against: the player's list for an enemy, the enemy list
    /// for a player unit or a player's monster. The battle's own list, read in place (no copy).
    virtual const std::vector<SoldierController*>& GetOtherSideList(bool isEnemy) const = 0;
    /// Puts a unit on its side's list. Called by the unit only (SoldierController::JoinBattle).
    virtual void AddSoldier(SoldierController* unit) = 0;
    /// Takes a unit off its side's list, counts a dead enemy's gold, dismisses its summoned monsters.
    /// Called by the unit only, once (SoldierController::LeaveBattle).
    virtual void RemoveSoldier(SoldierController* unit, std::int32_t killMoney) = 0;
    /// World position of ally formation cell 0, resp. cell 24.
    virtual engine::Vector3 GetFirstKnightPos() const = 0;
    virtual engine::Vector3 GetEndKnightPos() const = 0;
    /// FormationPos of the first, resp. the last unit of the enemy list.
    virtual engine::Vector3 GetFirstEnemyPos() const = 0;
    virtual engine::Vector3 GetEndEnemyPos() const = 0;
    /// Mean position of the enemy, resp. the player's, units while the fight runs; zero otherwise.
    virtual engine::Vector3 CalculateEnemyCenterPos() const = 0;
    virtual engine::Vector3 CalculateKnightCenterPos() const = 0;
    /// The stage this battle plays (the player's next stage); enemies take its hit-point bonus.
    virtual std::int32_t StageLevel() const = 0;
    /// The fight has begun (every unit switched on); before it an army stays in line.
    virtual bool IsFightStarted() const { return true; }
};

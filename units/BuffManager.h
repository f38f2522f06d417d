// The active buffs of one unit: adds them by record, steps them every frame, ends them on expiry.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class BaseBuff;
class SoldierController;

class BuffManager {
public:
    /// The BuffType field of a buff record.
    enum class BuffType : std::int32_t {
        BaseAttack = 0,
        MoveSpeed = 1,
        Dodge = 2,  ///< no buff is made for it
        Cure = 3,
        Poison = 4,
        Fire = 5,
        Ice = 6,
        Defence = 7,
        BodyScale = 8,
    };
    /// The Overlay field: NoAdd refuses a second active buff of the same type.
    enum class BuffOverlay : std::int32_t { NoAdd = 0, Add = 1 };

    explicit BuffManager(SoldierController* obj);
    ~BuffManager();
    BuffManager(const BuffManager&) = delete;
    BuffManager& operator=(const BuffManager&) = delete;

    /// AddBuff for each id in order, each with the giver's attack.
    void AddMoreBuff(const std::vector<std::int64_t>* buffs, std::int32_t atk);
    void AddMoreBuff(const std::vector<std::int64_t>& buffs, std::int32_t atk) { AddMoreBuff(&buffs, atk); }
    /// Adds one buff; `atk` is the giver's current attack (damage over time uses it). False when
    /// refused: an id below 1, no unit or a dead one, an unknown id or type, or a non-stacking type
    /// already active.
    bool AddBuff(std::int64_t buffID, std::int32_t atk);
    /// Takes a buff out, stops it and recomputes the flags.
    void RemoveBuff(BaseBuff* buff);
    void UpdateAttributes();
    /// A buff of that type is active.
    bool HasBuffID(std::int32_t buffType) const;
    std::int32_t GenSrl() { return ++mBuffSrl; }
    /// One step of every buff, in the order they were added; expired ones are removed.
    void OnUpdate();
    /// The unit's object is going: effects and sounds are cleaned up, stats are left as they are.
    void DestroyAll();
    /// The battle is won: every buff freezes where it is.
    void GameEnd() { mSoldier = nullptr; }

    bool IsAllowMove = true;
    bool IsInvincible = false;

    const std::list<std::unique_ptr<BaseBuff>>& Buffs() const { return mBuffList; }
    const std::vector<std::int32_t>& BuffTypes() const { return mBuffTypeList; }
    std::int32_t LastSrl() const { return mBuffSrl; }

private:
    std::vector<std::int32_t> mBuffTypeList;
    std::list<std::unique_ptr<BaseBuff>> mBuffList;
    std::int32_t mBuffSrl = 0;
    SoldierController* mSoldier;
};

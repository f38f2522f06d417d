// The base of every timed effect on one unit: its record, start time, sound and visual effect.
#pragma once

#include "data/BuffDefine.h"
#include "platform/GameObject.h"

#include <cstdint>
#include <string>

class SoldierController;

/// "Amount" of a record: DamageValue when set, else base × DamagePercent %, else nothing (0).
class BaseBuff {
public:
    BaseBuff(std::int32_t srl, const BuffDefine& data, SoldierController* obj);
    virtual ~BaseBuff() = default;

    std::int32_t BuffSrl() const { return mBuffSrl; }
    const BuffDefine& BuffData() const { return mBuffData; }
    /// Seconds of life of a time-limited buff.
    float Duration() const { return mBuffData.During; }

    /// Time-limited buffs live while less than During seconds of game time have passed.
    virtual bool IsAlive();
    virtual bool AllowMove() { return true; }
    virtual bool Invincible() { return false; }
    /// Sound and effect.
    virtual void OnStart();
    virtual void OnUpdate() {}
    virtual void OnStop();
    virtual void OnExtendAttributes(BaseBuff* buff) { (void)buff; }

    /// The unit is absent or dead.
    bool IsDead() const;
    /// Stops the buff's sound and destroys its effect; the unit's stats are left as they are.
    void CleanUp();
    void PlayEffect(const std::string& effectName, const std::string& attachName);

    SoldierController* soldier() const { return mSoldier; }
    engine::GameObject* effect() const { return mEffect.Get(); }

protected:
    /// The amount against a base value (see the class comment).
    float Amount(float baseValue) const;

    std::int32_t mBuffSrl;
    int64_t mTimeStart;  // BattleClock::Ns()
    BuffDefine mBuffData;
    SoldierController* mSoldier;
    std::string mSound;
    engine::Ref<engine::GameObject> mEffect;
};

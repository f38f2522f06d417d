// A unit's skill runner: launch refusals and delays, the queue of casts with their cool-downs,
// walking and open-ended casts, chained skills, the blow and the skill's effects.
#pragma once

#include "data/ArmySkillDefine.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SkillObject;
class SoldierController;

/// One per unit, owned by it. Runs at most one skill at a time: waits out the cool-down, plays the
/// skill clip, lets the unit walk or stand while it casts, repeats the cast as the record says and
/// reports the end to the unit. The blow comes from outside (the clip's animation events).
///
/// Timing is game time: the timer counts frame deltas, so a paused game holds every skill.
class SkillManager {
public:
    /// The cool-down after an open-ended skill (`StopSkillType` above 0), seconds.
    static constexpr float horseSkillCoolTime = 5.0f;

    explicit SkillManager(SoldierController* obj);
    ~SkillManager();
    SkillManager(const SkillManager&) = delete;
    SkillManager& operator=(const SkillManager&) = delete;

    /// Starts a skill; false when refused: no such skill, no unit, the unit flying or dead, or a
    /// launch already under way (also during its delay). A refused launch changes nothing.
    bool LaunchSkill(std::int64_t skillID);
    /// The launch itself, after any delay: queues the first cast and stops the unit.
    void LaunchSkillImmediately();
    /// One timer step, called by the unit every frame.
    void OnUpdate();
    /// Shows the skill's effect, once per cast; from the unit's SkillEffectEvt.
    void SkillEffect();
    /// The blow: sound, area attack, projectiles, trap, summons; from the unit's SkillAttackEvt.
    void SkillAttack();
    /// The area part of the blow: damage is DamageRate percent of the unit's attack, rounded up.
    void SendSkillAttackMsg();
    /// A self-ending effect for `durtion` seconds, or below 0 one kept until the cast ends.
    void PlayAttackEffect(const std::string& skillEffect, const std::string& effectAttach, float durtion);
    /// Ends an open-ended cast: only while the time left exceeds the skill's cool-down.
    void StopSkill();
    /// Reports the end of the launched skill to the unit.
    void SkillFinished();
    /// A cast is under way (between the casts of a launch the unit fights normally).
    bool IsLaunchingSkill() const { return mCurSkill && mSkillUpdate; }
    /// A skill record exists and the time left exceeds its cool-down (an open-ended cast).
    bool IsMaxCoolTime() const;
    /// Destroys the effects kept for the current cast.
    void ClearSkillEffect();
    void DestroyAll() { ClearSkillEffect(); }
    /// The battle is over: no skill step runs any more.
    void GameEnd() { mSoldier = nullptr; }

    SoldierController* soldier() const { return mSoldier; }
    /// The record of the last accepted launch (tests, diagnostics). Chained casts play their own
    /// records; the launch's record names the skill when it ends.
    const ArmySkillDefine* skillData() const { return mSkillData ? &*mSkillData : nullptr; }
    bool isBeginSkill() const { return mBeginSkill; }
    bool isSkillUpdate() const { return mSkillUpdate; }
    float coolTimeLeft() const { return mSkillCoolTimeDelta; }
    size_t keptEffectCount() const { return mSkillEffects.size(); }

private:
    void EndCast();
    /// The record of the cast under way, else the launched one.
    const ArmySkillDefine& CastData() const;
    void Finish();
    engine::Quaternion EffectRotation() const;

    SoldierController* mSoldier = nullptr;
    std::deque<std::shared_ptr<SkillObject>> mSkillQueue;
    std::vector<engine::Ref<engine::GameObject>> mSkillEffects;
    bool mSkillUpdate = false;
    float mSkillCoolTimeDelta = 0;
    std::shared_ptr<SkillObject> mCurSkill;
    std::optional<ArmySkillDefine> mSkillData;
    bool mIsLaunchSkillEffect = false;
    bool mBeginSkill = false;
    bool mStopingSkill = false;
};

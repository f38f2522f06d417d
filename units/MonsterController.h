// A monster summoned by a skill: lives for a while, dies with the last of its summoners, plays its
// coming, attacks and going on a state machine, and strikes as soon as its skill clip starts.
#pragma once

#include "units/SoldierController.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
}

class MonsterController : public SoldierController {
    ENGINE_COMPONENT(MonsterController)
public:
    /// Node where skill projectiles start.
    engine::Ref<engine::GameObject> arrowSpawner;

    static void Fields(engine::FieldList<MonsterController>& f) {
        BaseFields(f);
        f.Add("arrowSpawner", &MonsterController::arrowSpawner, "node where skill projectiles start");
    }

    /// Called by the battle right after InitData: who summoned it, for how long (real seconds),
    /// and whether one monster is shared by every summoner of a type (call type above 0).
    void MonsterInfo(std::int64_t fID, std::int32_t fInstanceID, float liveTime, std::int32_t callType);
    /// Ids already present are ignored.
    void AddFatherInstanceID(std::int32_t instanceID);
    /// A unit of type `fID` died: true when it was this monster's last summoner, which kills it.
    bool KillByFather(std::int64_t fID, std::int32_t fInstanceID);
    /// One bullet id becomes more the more summoners share the monster: 2 (under 4), 3 (4-6),
    /// 4 (7-9), 5 (10 and more); any other list stays as it is.
    std::vector<std::int64_t> ModifyBulletList(const std::vector<std::int64_t>& list) const;
    /// The mean position of the other side's units, zero before the fight or without units.
    void CalculateArmyCenterPos();

    std::int64_t FatherID() const { return mFatherID; }
    bool IsSpecialMonster() const { return mIsSpecialMonster; }
    const std::vector<std::int32_t>& fathers() const { return mFatherInstanceIDList; }

    void PlaySkillAction(const std::string& actionName) override;
    /// Once: off its side list, the going clip, and the object half a second later. No gold.
    void SoldierDead() override;
    engine::Vector3 GetTeamSkillBulletPos() override;
    std::vector<std::int64_t> SkillBulletList(const std::vector<std::int64_t>& bulletIDs, std::vector<engine::Vector3>& offsets) override;

protected:
    void Awake() override;
    void OnUpdate() override;
    engine::Vector3 GetBulletSpawnPos() override;

private:
    void PlayState(const char* state);

    float mLiveTime = 0;
    std::int64_t mFatherID = 0;
    int64_t mLastUpdateTime = 0, mLiveUpdateTime = 0;  // BattleClock::RealNs()
    engine::Vector3 mArmyCenterPos{0};
    engine::Animator* mKulouAnim = nullptr;
    std::vector<std::int32_t> mFatherInstanceIDList;
    bool mIsSpecialMonster = false;
};

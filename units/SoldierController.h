// The controller of every fighting figure: the player's units, the enemy army and summoned monsters.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "units/SoldierData.h"
#include "units/SoldierStats.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class MeshRenderer;
class NavMeshAgent;
class VertexAnimationPlayer;
}  // namespace engine

class BuffManager;
class SkillManager;
class StrikeJumpManager;
class StrikeJumpDefine;
class Hud;
class IBattleField;

/// A unit walks with its navigation agent, plays clips named after its `nameAlise`, fights its
/// target in continuous melee while within reach and dies once its hit points reach zero. It owns
/// a buff manager, a skill manager and a knock-back runner, created by InitData, and its health bar.
///
/// The template carries the agent, the clip player, the mesh renderer, `effectAttachNode` and the
/// starting value of `IsUpdate`.
class SoldierController : public engine::Behaviour, public engine::AnimationEventReceiver {
    ENGINE_COMPONENT(SoldierController)
public:
    using SoldierKindType = ::SoldierKindType;

    /// Where a unit is in the opening sequence of a battle.
    enum class EnemyState : std::int32_t {
        None = 0,             ///< just created, no data yet
        Born = 1,             ///< at its castle birth point, waiting to walk out
        WalkingOut = 2,       ///< walking from the castle to its dismiss point
        Dismiss = 3,          ///< walking from the dismiss point to its formation place
        StandInLine = 4,      ///< at its formation place, facing the player
        LaunchTeamSkill = 5,  ///< casting its team skill
        TroopsMarch = 6,      ///< marching forward, looking for enemies by sight
        ReadyForFight = 7,    ///< fighting the nearest enemy
    };

    /// Shape of an area blow.
    enum class AttackAreaType : std::int32_t { None = 0, Circle = 1, Sector = 2, Rectangle = 3 };

    static constexpr float kArriveDistance = 0.5f;     ///< opening walk: close enough to a way point
    static constexpr float kNavRefreshSeconds = 0.5f;  ///< real seconds between path refreshes
    static constexpr float kReachSlack = 0.1f;         ///< melee reach beyond the agent's stopping distance

    // Designer-set.
    /// Child node where skill and buff effects are attached.
    engine::Ref<engine::GameObject> effectAttachNode;
    /// Targeting and fighting are on. Summoned monsters start with it set in their template.
    bool IsUpdate = false;

    static void Fields(engine::FieldList<SoldierController>& f) { BaseFields(f); }
    /// The designer fields every unit kind shares; a kind's own table starts with them.
    template <class T>
    static void BaseFields(engine::FieldList<T>& f) {
        f.Add("effectAttachNode", &SoldierController::effectAttachNode, "node where skill and buff effects attach");
        f.Add("IsUpdate", &SoldierController::IsUpdate, "targeting and fighting on from the start");
        f.Keep(&SoldierController::sData);
    }

    SoldierController();
    /// A copy takes the designer fields and the stats; companions, target and loads start afresh.
    ~SoldierController() override;

    /// Current hit points, attack, defence and speed. They change through the operations below
    /// (ReduceHp, AddHp, AddATK, ...); SetHp and SetStats put them outright.
    const SoldierStats& stats() const { return mStats; }
    /// Hit points set outright: a monster's end, or a test's wound. Death follows at the next update.
    void SetHp(std::int32_t hp) { mStats.CurHp = hp; }
    void SetStats(const SoldierStats& stats) { mStats = stats; }

    // State, readable and writable by the battle, the skills and the buffs.
    SoldierData sData;
    engine::Ref<SoldierController> CurTarget;
    bool IsDead = false;
    bool IsAttacking = false;
    engine::Vector3 FormationPos{0, 0, 0};
    EnemyState State = EnemyState::None;
    bool IsFinishTeamSkill = false;

    BuffManager* buffMgr() const { return mBuffMgr.get(); }
    SkillManager* skillMgr() const { return mSkillMgr.get(); }
    StrikeJumpManager* strikeMgr() const { return mStrikeMgr.get(); }
    IBattleField* battleMgr() const { return mBattleMgr; }
    Hud* hpBar() const { return mHpBar.get(); }
    engine::NavMeshAgent* agent() const { return mAgent; }
    engine::VertexAnimationPlayer* animator() const { return mAnimator; }
    engine::GameObject* curTargetNode() const { return mCurTargetTran.Get(); }
    const std::string& animRun() const { return mAnim_Run; }
    const std::string& animAtk() const { return mAnim_Atk; }
    const std::string& animIdle() const { return mAnim_Idle; }
    const std::string& animVictory() const { return mAnim_Victory; }
    engine::Vector3 dismissPos() const { return mDismissPos; }
    engine::Vector3 position() const;

    // Set-up and the battle sequence.
    /// Gives the unit its stats, its battle (may be null in test scenes) and its side. An enemy
    /// with `isBorn` waits at its birth point and will line up at `fPos`.
    void InitData(const SoldierData& data, IBattleField* battle, bool isBorn, const engine::Vector3& fPos);
    /// Puts the unit on its side's list of its battle; nothing without a battle or when already on it.
    void JoinBattle();
    /// Takes the unit off its side's list, once: death, a cleared cell and destruction all call it,
    /// and only the first call acts. `killMoney` counts for a dead enemy.
    void LeaveBattle(std::int32_t killMoney);
    /// From the battle when it ends before its units: they are off its lists and never call it again.
    void BattleReleased() { mListed = false; }
    /// On its side's list of the battle.
    bool listed() const { return mListed; }
    void DisableSoldier();
    /// Starts fighting or marching; acts only in TroopsMarch and ReadyForFight.
    void EnableSoldier();
    /// While Born: the dismiss point DismissDistance short of `XLine`.
    void SetDismissPos(float XLine);
    /// While Born and with an agent: walks out of the castle to the dismiss point.
    void WalkingOutCastle();
    void LaunchTeamSkill() { HandleLaunchTeamSkill(); }
    /// From the skill manager when a skill ends.
    void SkillFinished(std::int64_t skillID);
    /// The battle is over and this unit's side won.
    void PlayVictoryAction();
    /// Listener of ENEMY_TROOPS_MARCH_END: the whole kind stops marching and fights.
    void CancelTroopsMarch(SoldierKindType kind);

    // Queries.
    bool IsEnemy() const { return sData.isEnemy; }
    /// Alive and not in a knock-back flight.
    bool IsNormalState() const;
    /// Melee damage against a defence: attack - defence, or 1 when that is negative.
    std::int32_t GetDamage(std::int32_t defence) const;
    engine::Vector3 GetForwardPos() const;
    engine::Vector3 GetEndLinePos() const;
    engine::Vector3 GetBulletPos() { return GetBulletSpawnPos(); }
    virtual engine::Vector3 GetTeamSkillBulletPos();

    // Stat changes.
    /// Removes ceiling(max(val, 1)) hit points (at least 1); never kills by itself.
    void ReduceHp(float val);
    /// Heals within 0..maxHp.
    void AddHp(std::int32_t val);
    void AddATK(float v);
    void ReduceATK(float v);
    void AddDef(float v);
    void ReduceDef(float v);
    /// Only while the agent is on; otherwise nothing changes.
    void AddMoveSpeed(float v);
    void ReduceMoveSpeed(float v);
    void AddBodyScale(float v);
    /// Back to the table scale.
    void ReduceBodyScale();

    // Skill support.
    void SkillStopWalking();
    void SkillResumeWalking(bool playAnim, float speed, bool isTeamSkill);
    virtual void PlaySkillAction(const std::string& actionName);
    void ModifyEffectNodePos(const engine::Vector3& pos);
    virtual void TeamSkillWalking() {}
    /// After a walking cast: the agent takes the unit's current speed again.
    void RestoreMoveSpeed();
    /// The projectiles one skill blow sends off, and their drop-point offsets (empty, or one per
    /// projectile). The base unit sends the record's list as it stands.
    virtual std::vector<std::int64_t> SkillBulletList(const std::vector<std::int64_t>& bulletIDs, std::vector<engine::Vector3>& offsets);
    void PlayRunAction();

    // Knock-back.
    void StrikeJumpBegin(const engine::Vector3& explosionCenterPos, float explosionRadius, const StrikeJumpDefine* stikeData,
                         bool checkFallingDown);
    void StrikeJumpEnd();

    // Targeting and melee.
    void OnFindTargetUpdate();
    /// The first enemy (in list order) nearer than eyeRange.
    SoldierController* SeeEnemy() const;
    /// The nearest enemy; ties go to the earlier list entry.
    virtual SoldierController* FindTarget();
    void ClearTarget();

    // Animation events.
    void SkillEffectEvt(const std::string& effectName);
    void SkillSoundEvt(const std::string& soundName);
    void SkillAttackEvt(float evtParam);
    void BaseAttackEvt(float evtParam);
    void OnAnimationEvent(const engine::AnimationEvent& evt) override;

    virtual void SoldierDead();
    /// One plain hit of the current target; nothing calls it in battle.
    virtual void BaseAttack();

protected:
    SoldierStats mStats;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    virtual void SoldierDestroy();
    virtual void OnStart() {}
    /// The melee step.
    virtual void OnUpdate();
    virtual void HandleLaunchTeamSkill();
    virtual void HandleTeamSkillFinished();
    virtual void ModifyAgentCollisionQuality();
    virtual engine::Vector3 GetBulletSpawnPos();
    virtual void CheckArmyArriveEndLine() {}

    void PlayClip(const std::string& name);
    void PollEffectLoads();

    IBattleField* mBattleMgr = nullptr;
    std::unique_ptr<BuffManager> mBuffMgr;
    std::unique_ptr<SkillManager> mSkillMgr;
    std::unique_ptr<StrikeJumpManager> mStrikeMgr;
    engine::MeshRenderer* mRender = nullptr;
    engine::NavMeshAgent* mAgent = nullptr;
    engine::VertexAnimationPlayer* mAnimator = nullptr;
    engine::Ref<engine::GameObject> mCurTargetTran;
    std::string mAnim_Run, mAnim_Atk, mAnim_Victory, mAnim_Idle;
    engine::Ref<engine::GameObject> mEnemyDeadEffect, mKnightDeadEffect, mBloodEffect;
    std::shared_ptr<engine::ResourceRequest> mEnemyDeadLoad, mKnightDeadLoad, mBloodLoad;
    int64_t mLastNavUpdate = 0;  // BattleClock::RealNs()
    // The last turn towards the target: to which point, from where, and the rotation it gave.
    bool mFaced = false;
    engine::Vector3 mFacedPoint{0, 0, 0}, mFacedFrom{0, 0, 0};
    engine::Quaternion mFacedRotation{1, 0, 0, 0};
    const std::vector<SoldierController*>* mArmyList = nullptr;
    bool mListed = false;
    engine::Vector3 mDismissPos{0, 0, 0};
    engine::Vector3 mTeamSkillBulletDestPos{0, 0, 0};
    std::unique_ptr<Hud> mHpBar;
    engine::EventSubscriptions mEvents;
};

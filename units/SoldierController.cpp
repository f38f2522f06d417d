/*
 * Drives one unit through a battle, from its walk out or its place in line, through team skill and
 * march, to the fight and its death. InitData relies on the components found in Awake, and State
 * then decides which of the later calls take effect. Update runs the buff, skill and knock-back
 * managers even for a unit that is switched off, while IsUpdate gates targeting, melee and dying.
 * Animation events enter through OnAnimationEvent and reach the skill manager, which in turn stops
 * the unit, lets it walk and reports the end of a skill. Damage only lowers the hit points; the
 * unit's own Update finds them spent and calls SoldierDead.
 */
#include "units/SoldierController.h"

#include "data/GlobalConstant.h"
#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/anim/VertexAnimationPlayer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "units/BuffManager.h"
#include "units/Hud.h"
#include "units/IBattleField.h"
#include "units/SkillManager.h"
#include "units/StageBonus.h"
#include "units/StrikeJumpManager.h"
#include "units/BattleClock.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

using engine::Vector3;

SoldierController::SoldierController() = default;

SoldierController::~SoldierController() = default;

Vector3 SoldierController::position() const { return transform().position(); }

// ---- creation and destruction ----

void SoldierController::Awake() {
    mRender = gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
    mAgent = GetComponent<engine::NavMeshAgent>();
    mAnimator = GetComponent<engine::VertexAnimationPlayer>();
    IsDead = false;
    IsFinishTeamSkill = false;
    State = EnemyState::None;

    // The loads run in the background and PollEffectLoads collects them; a unit that dies before
    // they are done goes without the effect.
    mEnemyDeadLoad = engine::Resources::LoadTemplateAsync(GlobalConstant::SoldierDead_Enemy);
    mKnightDeadLoad = engine::Resources::LoadTemplateAsync(GlobalConstant::SoldierDead_Knight);
    mBloodLoad = engine::Resources::LoadTemplateAsync(GlobalConstant::BloodExplosion);

    mEvents.Listen(tolvane::UnitMsgType::ENEMY_TROOPS_MARCH_END, this, &SoldierController::CancelTroopsMarch);
}

void SoldierController::Start() { OnStart(); }

void SoldierController::OnDestroy() {
    mEvents.Clear();
    // Must come before SoldierDestroy, which drops the battle pointer needed to take the unit off
    // the list. After a normal death the unit is off the list already and this does nothing, so
    // the money is not counted again.
    LeaveBattle(0);
    SoldierDestroy();
}

// Lets go of everything the unit points to and destroys what it has put into the scene: the health
// bar and the effects its managers keep. Later calls find null pointers and skip their work.
void SoldierController::SoldierDestroy() {
    ClearTarget();
    mBattleMgr = nullptr;
    mAgent = nullptr;
    mAnimator = nullptr;
    mArmyList = nullptr;
    mEnemyDeadEffect.Reset();
    mKnightDeadEffect.Reset();
    mBloodEffect.Reset();
    mEnemyDeadLoad.reset();
    mKnightDeadLoad.reset();
    mBloodLoad.reset();
    if (mHpBar) {
        if (engine::GameObject* bar = mHpBar->hudObject()) engine::GameObject::Destroy(bar);
        mHpBar->Clear();
    }
    if (mBuffMgr) mBuffMgr->DestroyAll();
    if (mSkillMgr) mSkillMgr->DestroyAll();
}

// Moves each finished load into its effect reference and drops the request, so every template is
// taken once and later frames cost only a null test.
void SoldierController::PollEffectLoads() {
    auto take = [](std::shared_ptr<engine::ResourceRequest>& req, engine::Ref<engine::GameObject>& out) {
        if (!req || !req->isDone()) return;
        out = req->asset();  // nullptr when the path holds no template
        req.reset();
    };
    take(mEnemyDeadLoad, mEnemyDeadEffect);
    take(mKnightDeadLoad, mKnightDeadEffect);
    take(mBloodLoad, mBloodEffect);
}

// ---- set-up ----

void SoldierController::InitData(const SoldierData& data, IBattleField* battle, bool isBorn, const Vector3& fPos) {
    mBattleMgr = battle;
    sData = data;
    mStats.CurHp = sData.maxHp;
    mStats.CurAtk = sData.atk;
    mStats.CurDef = sData.def;
    mStats.CurMoveSpeed = sData.moveSpeed;

    mAnim_Run = fmt::format(fmt::runtime(GlobalConstant::AnimRun), sData.nameAlise);
    mAnim_Atk = fmt::format(fmt::runtime(GlobalConstant::AnimAtk), sData.nameAlise);
    mAnim_Victory = fmt::format(fmt::runtime(GlobalConstant::AnimVictory), sData.nameAlise);
    mAnim_Idle = fmt::format(fmt::runtime(GlobalConstant::AnimIdle), sData.nameAlise);

    if (mAgent) {
        mAgent->speed = sData.moveSpeed;
        mAgent->stoppingDistance = sData.attackRange;
    }

    mBuffMgr = std::make_unique<BuffManager>(this);
    mSkillMgr = std::make_unique<SkillManager>(this);
    mStrikeMgr = std::make_unique<StrikeJumpManager>(this);

    if (sData.isEnemy) {
        // A born enemy has a place in the formation to walk to and its team skill still ahead. One
        // that is not born takes the spot it stands on as its place and is ready to fight at once,
        // as the units of the other side are.
        if (isBorn) {
            IsFinishTeamSkill = false;
            FormationPos = fPos;
            State = EnemyState::Born;
        } else {
            FormationPos = position();
            IsFinishTeamSkill = true;
            State = EnemyState::ReadyForFight;
        }
        gameObject()->setTag(GlobalConstant::EnemyTag);
        if (mBattleMgr)
            if (auto bonus = StageBonus::ExtraHp(mBattleMgr->StageLevel())) mStats.CurHp = sData.maxHp + *bonus;
    } else {
        IsFinishTeamSkill = true;
        State = EnemyState::ReadyForFight;
        gameObject()->setTag(GlobalConstant::KnightTag);
    }

    if (mRender) {
        engine::Material* m = mRender->material();
        m->SetFloat("_Center", sData.modelCenter);
        m->SetFloat("_R", sData.modelR);
    }
}

// Stops targeting, melee and the death check, but not the managers: Update still steps buffs and
// skills for a unit that is switched off.
void SoldierController::DisableSoldier() {
    IsUpdate = false;
    if (mAgent) mAgent->setEnabled(false);
    PlayClip(mAnim_Idle);
}

void SoldierController::EnableSoldier() {
    // A unit still walking out, standing in line or casting its team skill stays as it is; only
    // the two states that lead into the fight may be switched on.
    if (State != EnemyState::TroopsMarch && State != EnemyState::ReadyForFight) return;
    if (mAgent) {
        mAgent->setEnabled(true);
        // The walk out sets the stopping distance to 0 and the arrival in line turns the agent's
        // own rotation off; both are put back here for the fight.
        mAgent->stoppingDistance = sData.attackRange;
        ModifyAgentCollisionQuality();
        mAgent->updateRotation = true;
    }
    // Set before PlayRunAction, which shows the idle clip as long as IsUpdate is false.
    IsUpdate = true;
    PlayRunAction();
    if (State == EnemyState::TroopsMarch && mAgent && mAgent->enabled()) {
        mAgent->isStopped = false;
        mAgent->SetDestination(GetForwardPos());
    }
}

void SoldierController::ModifyAgentCollisionQuality() {
    if (mAgent) mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::MedQualityObstacleAvoidance;
}

// Sets the first goal of the walk out: level with the unit in y and z, DismissDistance short of
// XLine along x. Has to be called before WalkingOutCastle, which sends the agent there and leaves
// the Born state this method asks for.
void SoldierController::SetDismissPos(float XLine) {
    if (State != EnemyState::Born) return;
    const Vector3 p = position();
    mDismissPos = Vector3(XLine - GlobalConstant::DismissDistance, p.y, p.z);
}

void SoldierController::WalkingOutCastle() {
    if (State != EnemyState::Born || !mAgent) return;
    mAgent->setEnabled(true);
    PlayClip(mAnim_Run);
    State = EnemyState::WalkingOut;
    IsUpdate = false;
    mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
    // With the attack range still set as stopping distance the agent could halt too far from
    // mDismissPos, and the arrival test in Update would never pass.
    mAgent->stoppingDistance = 0;
    mAgent->speed = GlobalConstant::WalkingOutSpeed;
    mAgent->SetDestination(mDismissPos);
}

void SoldierController::HandleLaunchTeamSkill() {
    if (!mSkillMgr) return;
    // A unit without a team skill counts as having finished it and can fight straight away. For
    // the others IsFinishTeamSkill stays false until SkillFinished, which holds back the normal
    // skill in OnUpdate.
    if (sData.teamSkillID <= 0) {
        IsFinishTeamSkill = true;
        State = EnemyState::ReadyForFight;
        return;
    }
    IsFinishTeamSkill = false;
    mSkillMgr->LaunchSkill(sData.teamSkillID);
    State = EnemyState::LaunchTeamSkill;
}

void SoldierController::SkillFinished(std::int64_t skillID) {
    // Ordinary skills end while the unit is in another state and return here. Only the end of the
    // team skill moves State on to TroopsMarch, the state EnableSoldier needs to set the unit
    // marching.
    if (IsDead || State != EnemyState::LaunchTeamSkill) return;
    if (skillID == sData.teamSkillID) HandleTeamSkillFinished();
    // A team skill over before the fight leaves the unit in line, switched off, with the knights
    // it would otherwise walk up to and hit while they cannot answer; Fight switches it on.
    if (mBattleMgr && !mBattleMgr->IsFightStarted()) return;
    EnableSoldier();
}

void SoldierController::HandleTeamSkillFinished() {
    IsFinishTeamSkill = true;
    State = EnemyState::TroopsMarch;
}

// Compares the kind alone, so the first unit to see an enemy ends the march for every listening
// unit of its kind. They then pick targets by distance and no longer wait until one is within
// eyeRange.
void SoldierController::CancelTroopsMarch(SoldierKindType kind) {
    if (kind == sData.kind) State = EnemyState::ReadyForFight;
}

void SoldierController::PlayVictoryAction() {
    if (mAgent && mAgent->enabled()) mAgent->isStopped = true;
    if (mSkillMgr) mSkillMgr->GameEnd();
    if (mBuffMgr) mBuffMgr->GameEnd();
    PlayClip(mAnim_Victory);
}

// ---- per frame ----

void SoldierController::Update() {
    // Runs before the IsUpdate gate, so the effects are ready even if the unit spends a long time
    // switched off.
    PollEffectLoads();

    if (mHpBar && IsNormalState()) {
        if (engine::Transform* bar = mHpBar->hudTransform())
            if (engine::Camera* cam = engine::Camera::main()) bar->LookAt(cam->transform().position());
    }

    // The managers are stepped ahead of the gate below: a team skill is cast while the unit may
    // still be switched off, and its timer has to go on.
    if (mBuffMgr) mBuffMgr->OnUpdate();
    if (mSkillMgr) mSkillMgr->OnUpdate();
    if (mStrikeMgr) mStrikeMgr->OnUpdate();

    if (mAgent) {
        // The walk to the line has two legs: straight out to mDismissPos, then to FormationPos. On
        // arrival the fighting speed replaces the walking-out speed, and the agent's rotation is
        // turned off so that the fixed facing of 90 degrees about y holds.
        if (State == EnemyState::WalkingOut) {
            if (glm::distance(mDismissPos, position()) <= kArriveDistance) {
                State = EnemyState::Dismiss;
                mAgent->SetDestination(FormationPos);
            }
        } else if (State == EnemyState::Dismiss) {
            if (glm::distance(FormationPos, position()) <= kArriveDistance) {
                mAgent->isStopped = true;
                mAgent->speed = mStats.CurMoveSpeed;
                State = EnemyState::StandInLine;
                PlayClip(mAnim_Idle);
                mAgent->updateRotation = false;
                transform().setRotation(engine::Quat::Euler(0.0f, 90.0f, 0.0f));
            }
        }
    }

    CheckArmyArriveEndLine();

    // Hit points at or below zero go unnoticed as long as the unit is off; it dies in the first
    // frame after it is switched on.
    if (!IsUpdate || !mBattleMgr || IsDead) return;
    if (mStats.CurHp <= 0) SoldierDead();
    OnFindTargetUpdate();
    OnUpdate();
}

// ---- targeting and melee ----

void SoldierController::OnFindTargetUpdate() {
    if (mBattleMgr) mArmyList = &mBattleMgr->GetOtherSideList(sData.isEnemy);
    if (State == EnemyState::ReadyForFight) {
        // The search goes through the whole opposing list, so it runs only when there is no
        // target. A target that is destroyed empties the reference, and the next frame looks for a
        // new one.
        if (!CurTarget && mArmyList && !mArmyList->empty()) {
            // Starts the refresh interval at the moment of choice, so OnUpdate sends the agent
            // towards this target once kNavRefreshSeconds have passed.
            mLastNavUpdate = BattleClock::RealNs();
            SoldierController* t = FindTarget();
            CurTarget = t;
            mCurTargetTran = t ? t->gameObject() : nullptr;
            mArmyList = nullptr;
        }
    } else if (State == EnemyState::TroopsMarch) {
        // On the march the unit looks for an enemy every frame and keeps walking until one is in
        // sight. The one it sees becomes its target, so the ReadyForFight branch does not search
        // again.
        SoldierController* seen = SeeEnemy();
        CurTarget = seen;
        if (seen) {
            mCurTargetTran = seen->gameObject();
            State = EnemyState::ReadyForFight;
            engine::EventBus::Broadcast(tolvane::UnitMsgType::ENEMY_TROOPS_MARCH_END, sData.kind);
        }
    }
}

// Returns the nearest opponent that is neither dead nor flying, or null when there is none. Of two
// at the same distance the earlier in the list wins, because only a smaller distance replaces the
// best so far.
SoldierController* SoldierController::FindTarget() {
    if (!mArmyList) return nullptr;
    const Vector3 self = position();
    SoldierController* best = nullptr;
    float bestDis = std::numeric_limits<float>::infinity();
    for (SoldierController* s : *mArmyList) {
        if (!s || !s->IsNormalState()) continue;
        const float d = glm::distance(s->position(), self);
        if (d < bestDis) {
            bestDis = d;
            best = s;
        }
    }
    return best;
}

// Returns the first opponent in list order that is closer than eyeRange, not the nearest: with a
// range of 10 and units at 8 and 3 in that order, the one at 8 is taken.
SoldierController* SoldierController::SeeEnemy() const {
    if (!mArmyList) return nullptr;
    const Vector3 self = position();
    for (SoldierController* s : *mArmyList) {
        if (!s || !s->IsNormalState()) continue;
        if (glm::distance(s->position(), self) < sData.eyeRange) return s;
    }
    return nullptr;
}

void SoldierController::ClearTarget() {
    CurTarget.Reset();
    mCurTargetTran.Reset();
}

void SoldierController::OnUpdate() {
    SoldierController* target = CurTarget.Get();
    engine::GameObject* node = mCurTargetTran.Get();
    // A cast under way suspends the melee; in that time the skill manager decides whether the unit
    // walks or stands.
    if (!target || !node || !mAgent || !mSkillMgr || mSkillMgr->IsLaunchingSkill()) {
        IsAttacking = false;
        return;
    }

    const int64_t now = BattleClock::RealNs();
    // Following a moving target needs a fresh destination, but finding a path every frame would be
    // costly, so the goal is renewed only after each interval.
    if (engine::Time::Seconds(now - mLastNavUpdate) > kNavRefreshSeconds) {
        mLastNavUpdate = now;
        if (mAgent->enabled()) {
            mAgent->isStopped = false;
            mAgent->SetDestination(node->transform().position());
        }
    }

    const Vector3 self = position();
    const Vector3 tp = node->transform().position();
    const float d = glm::distance(tp, self);
    // The agent halts once its path is within a few centimetres of the stopping distance; a unit
    // halted there is in reach, or it would stand still short of its target for good.
    if (d <= mAgent->stoppingDistance + kReachSlack) {
        // The battle starts its fight sound once; a unit asks as it comes into reach, not every frame.
        if (!IsAttacking) engine::EventBus::Broadcast(tolvane::MsgType::PLAY_KILL_SOUND);
        IsAttacking = true;
        if (mAgent->enabled()) mAgent->isStopped = true;
        // Aims at the target's x and z at the unit's own height, so the unit turns without tilting
        // towards a higher or lower target.
        const Vector3 look(tp.x, self.y, tp.z);
        // Turned to the same point from the same place already, and not turned since: nothing to do.
        const bool faced = mFaced && look == mFacedPoint && self == mFacedFrom && transform().rotation() == mFacedRotation;
        // A target on the same spot gives no direction to turn to, hence the minimum distance.
        if (!faced && glm::distance(look, self) > 1e-4f) {
            transform().LookAt(look);
            mFaced = true;
            mFacedPoint = look;
            mFacedFrom = self;
            mFacedRotation = transform().rotation();
        }
        PlayClip(mAnim_Atk);
        // GetDamage serves as damage per second here, scaled by the frame time; ReduceHp does the
        // rounding.
        target->ReduceHp(engine::Time::deltaTime() * static_cast<float>(GetDamage(target->stats().CurDef)));
        // Asked in every frame within reach. The manager refuses while a launch is under way, so
        // the skill starts again only after the last one has ended, and not before the team skill
        // is over.
        if (sData.skillID > 0 && IsFinishTeamSkill) mSkillMgr->LaunchSkill(sData.skillID);
    } else {
        IsAttacking = false;
        // Starts the run clip only if it is not the current one; otherwise it would be asked for
        // in every frame of the approach.
        if (mAnimator && mAnimator->currentClipName().find(mAnim_Run) == std::string::npos) PlayRunAction();
    }
}

void SoldierController::BaseAttack() {
    if (SoldierController* t = CurTarget.Get()) t->ReduceHp(static_cast<float>(GetDamage(t->stats().CurDef)));
}

// ---- damage, healing and stats ----

bool SoldierController::IsNormalState() const { return !IsDead && !(mStrikeMgr && mStrikeMgr->IsStrikJump()); }

// Attack less defence, with 1 in place of a negative result: attack 40 against defence 60 gives 1,
// not -20. Equal values give 0, which ReduceHp raises to 1.
std::int32_t SoldierController::GetDamage(std::int32_t defence) const {
    const std::int32_t d = mStats.CurAtk - defence;
    return d >= 0 ? d : 1;
}

void SoldierController::ReduceHp(float val) {
    // Each call costs at least one point and fractions are rounded up: 80 damage per second over a
    // frame of 0.02 s is 1.6 and takes 2 points, over 0.01 s it is 0.8 and takes 1.
    const auto loss = static_cast<std::int32_t>(std::ceil(std::max(val, 1.0f)));
    mStats.CurHp -= loss;
    const float ratio = sData.maxHp > 0 ? static_cast<float>(mStats.CurHp) / static_cast<float>(sData.maxHp) : 0.0f;
    const bool flying = mStrikeMgr && mStrikeMgr->IsStrikJump();
    // The bar is made at the first hit, so an unhurt unit has none. A hit on a flying unit updates
    // the bar but does not show it.
    if (mHpBar && mHpBar->hudObject()) {
        if (mStrikeMgr && !flying) mHpBar->ShowHp();
        mHpBar->UpdateHud(ratio);
    } else {
        mHpBar = std::make_unique<Hud>(ratio, &transform(), sData.hpBarHeight, sData.isEnemy);
        if (flying) mHpBar->HideHp();
    }
}

void SoldierController::AddHp(std::int32_t val) {
    // Added in 64 bits so that a huge value cannot overflow, then held between 0 and maxHp: 90 of
    // 100 plus 25 gives 100.
    const std::int64_t v = static_cast<std::int64_t>(mStats.CurHp) + val;
    mStats.CurHp = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(v, sData.maxHp)));
}

// This and the three methods below round the same way, so taking off the amount once added
// restores the stat exactly: 2.5 adds 3 and later removes 3.
void SoldierController::AddATK(float v) { mStats.CurAtk += static_cast<std::int32_t>(std::ceil(v)); }
void SoldierController::ReduceATK(float v) { mStats.CurAtk -= static_cast<std::int32_t>(std::ceil(v)); }
void SoldierController::AddDef(float v) { mStats.CurDef += static_cast<std::int32_t>(std::ceil(v)); }
void SoldierController::ReduceDef(float v) { mStats.CurDef -= static_cast<std::int32_t>(std::ceil(v)); }

void SoldierController::AddMoveSpeed(float v) {
    if (!mAgent || !mAgent->enabled()) return;
    mStats.CurMoveSpeed += v;
    mAgent->speed = mStats.CurMoveSpeed;
    // Picks the clip again, since a speed of 0 or less calls for idle and a positive one for
    // running.
    PlayRunAction();
}

void SoldierController::ReduceMoveSpeed(float v) {
    if (!mAgent || !mAgent->enabled()) return;
    mStats.CurMoveSpeed -= v;
    mAgent->speed = mStats.CurMoveSpeed;
    PlayRunAction();
}

void SoldierController::AddBodyScale(float v) { transform().setLocalScale(transform().localScale() + Vector3(v, v, v)); }

// Goes straight back to originScale whatever was added, so several growths end together.
void SoldierController::ReduceBodyScale() {
    const float s = sData.originScale;
    transform().setLocalScale(Vector3(s, s, s));
}

// ---- death and victory ----

void SoldierController::SoldierDead() {
    if (IsDead) return;  // a unit dies once: a second call would pay its gold twice
    IsDead = true;
    // Takes the unit off the list with its money first, so that the LeaveBattle in OnDestroy finds
    // nothing left to do.
    LeaveBattle(sData.killMoney);
    const Vector3 p = position();
    engine::GameObject* fx;
    if (sData.isEnemy) {
        engine::EventBus::Broadcast(tolvane::MsgType::KILL_ENEMY_GOLD, p, sData.killMoney);
        fx = mEnemyDeadEffect.Get();
    } else {
        fx = mKnightDeadEffect.Get();
    }
    if (fx) tolvane::Utils::PlayEffectUsePool(fx, p, 0.0f);
    // Shown at a fixed height of 1 above the unit's x and z, whatever its own height.
    if (engine::GameObject* blood = mBloodEffect.Get()) tolvane::Utils::PlayEffectUsePool(blood, Vector3(p.x, 1.0f, p.z), 0.0f);
    engine::GameObject::Destroy(gameObject());
}

void SoldierController::JoinBattle() {
    // The mListed flag pairs each AddSoldier with one RemoveSoldier, however often the two methods
    // are called.
    if (mListed || !mBattleMgr) return;
    mListed = true;
    mBattleMgr->AddSoldier(this);
    // A unit that joins a fight under way is switched on with it: one left off can be hit but
    // never dies, and the battle would never end.
    if (mBattleMgr->IsFightStarted() && !IsUpdate) EnableSoldier();
}

void SoldierController::LeaveBattle(std::int32_t killMoney) {
    if (!mListed) return;
    mListed = false;
    if (mBattleMgr) mBattleMgr->RemoveSoldier(this, killMoney);
}

// ---- knock-back ----

void SoldierController::StrikeJumpBegin(const Vector3& explosionCenterPos, float explosionRadius, const StrikeJumpDefine* stikeData,
                                        bool checkFallingDown) {
    // A unit already in the air is not thrown again. The agent is switched off for the flight
    // because it would otherwise keep steering the unit along its path.
    if (!stikeData || !mStrikeMgr || IsDead || mStrikeMgr->IsStrikJump()) return;
    if (mAgent) mAgent->setEnabled(false);
    PlayClip(mAnim_Idle);
    if (mHpBar) mHpBar->HideHp();
    mStrikeMgr->StrikeJump(explosionCenterPos, explosionRadius, *stikeData, checkFallingDown);
}

// Drops the target, since after the throw another opponent may be nearer; OnFindTargetUpdate then
// chooses from the landing place.
void SoldierController::StrikeJumpEnd() {
    ClearTarget();
    if (mAgent) mAgent->setEnabled(true);
}

// ---- skill support ----

void SoldierController::SkillStopWalking() {
    if (mAgent && mAgent->enabled()) mAgent->isStopped = true;
}

void SoldierController::SkillResumeWalking(bool playAnim, float speed, bool isTeamSkill) {
    // A speed of 0 stands for the unit's base speed from its record, without buffs.
    // RestoreMoveSpeed brings the current speed back afterwards.
    if (speed == 0) speed = sData.moveSpeed;
    if (isTeamSkill && sData.kind == SoldierKindType::Cavalry) {
        if (mAgent) mAgent->speed = speed;
        TeamSkillWalking();
    } else {
        if (!CurTarget) {
            // Fetched again because OnFindTargetUpdate drops the list after each search, and it
            // may not have run at all for a unit that is switched off.
            mArmyList = mBattleMgr ? &mBattleMgr->GetOtherSideList(sData.isEnemy) : mArmyList;
            SoldierController* t = FindTarget();
            CurTarget = t;
            mCurTargetTran = t ? t->gameObject() : nullptr;
        }
        SoldierController* target = CurTarget.Get();
        // With nobody to walk to the unit stands idle, and the run clip is not played even if
        // playAnim asks for it.
        if (!target) {
            PlayClip(mAnim_Idle);
            return;
        }
        if (mAgent && mAgent->enabled()) {
            mAgent->speed = speed;
            mAgent->isStopped = false;
            mAgent->SetDestination(target->position());
        }
    }
    if (playAnim) PlayRunAction();
}

void SoldierController::PlaySkillAction(const std::string& actionName) {
    if (!actionName.empty()) PlayClip(fmt::format("{0}{1}", sData.nameAlise, actionName));
}

void SoldierController::RestoreMoveSpeed() {
    if (mAgent) mAgent->speed = mStats.CurMoveSpeed;
}

// Passes the bullets on unchanged and leaves offsets empty, whatever the caller had in it.
std::vector<std::int64_t> SoldierController::SkillBulletList(const std::vector<std::int64_t>& bulletIDs, std::vector<Vector3>& offsets) {
    offsets.clear();
    return bulletIDs;
}

void SoldierController::ModifyEffectNodePos(const Vector3& pos) {
    if (engine::GameObject* n = effectAttachNode.Get()) n->transform().setLocalPosition(pos);
}

// Running needs an agent with a positive speed and a unit that is switched on; in all other cases
// the idle clip plays.
void SoldierController::PlayRunAction() {
    if (!mAnimator) return;
    if (mAgent && mAgent->speed > 0 && IsUpdate) PlayClip(mAnim_Run);
    else PlayClip(mAnim_Idle);
}

void SoldierController::PlayClip(const std::string& name) {
    if (mAnimator && !name.empty()) mAnimator->Play(name);
}

// ---- animation events ----

void SoldierController::SkillEffectEvt(const std::string& effectName) {
    (void)effectName;
    if (!IsNormalState() || !mSkillMgr) return;
    // An event may still arrive from a clip after its cast has ended, so only a cast under way
    // answers it. The effect comes from the skill manager; the name in the event is not used.
    if (mSkillMgr->IsLaunchingSkill()) mSkillMgr->SkillEffect();
}

void SoldierController::SkillSoundEvt(const std::string& soundName) {
    if (!IsNormalState() || soundName.empty() || !mSkillMgr) return;
    if (mSkillMgr->IsLaunchingSkill()) tolvane::SoundManager::Instance().PlaySoundByName(soundName);
}

void SoldierController::SkillAttackEvt(float evtParam) {
    (void)evtParam;
    if (!IsNormalState() || !mSkillMgr) return;
    if (mSkillMgr->IsLaunchingSkill()) mSkillMgr->SkillAttack();
}

// Does nothing: melee damage is dealt frame by frame in OnUpdate, so the event of the swing adds
// none.
void SoldierController::BaseAttackEvt(float evtParam) { (void)evtParam; }

// Passes the clip's events on by name; a name not listed here is ignored.
void SoldierController::OnAnimationEvent(const engine::AnimationEvent& evt) {
    if (evt.name == "SkillEffectEvt") SkillEffectEvt(evt.stringParameter);
    else if (evt.name == "SkillSoundEvt") SkillSoundEvt(evt.stringParameter);
    else if (evt.name == "SkillAttackEvt") SkillAttackEvt(evt.floatParameter);
    else if (evt.name == "BaseAttackEvt") BaseAttackEvt(evt.floatParameter);
}

// ---- aim points ----

Vector3 SoldierController::GetBulletSpawnPos() { return position(); }

Vector3 SoldierController::GetForwardPos() const {
    const Vector3 p = position();
    float x = 0;
    if (mBattleMgr) x = sData.isEnemy ? mBattleMgr->GetFirstKnightPos().x : -mBattleMgr->GetFirstEnemyPos().x;
    return Vector3(x, p.y, p.z);
}

Vector3 SoldierController::GetEndLinePos() const {
    const Vector3 p = position();
    float x = 0;
    if (mBattleMgr) x = sData.isEnemy ? mBattleMgr->GetEndKnightPos().x : -mBattleMgr->GetEndEnemyPos().x;
    return Vector3(x, p.y, p.z);
}

Vector3 SoldierController::GetTeamSkillBulletPos() {
    // The front of the other side is read at the first call and kept, so all later shots share one
    // x and y even if that front moves. A zero vector marks it as not yet read. The unit's own z
    // replaces the stored one: a stored (12, 0, 3) and a unit at z 7 give (12, 0, 7).
    if (mTeamSkillBulletDestPos == Vector3(0, 0, 0) && mBattleMgr)
        mTeamSkillBulletDestPos = sData.isEnemy ? mBattleMgr->GetFirstKnightPos() : mBattleMgr->GetFirstEnemyPos();
    const Vector3 p = position();
    return Vector3(mTeamSkillBulletDestPos.x, mTeamSkillBulletDestPos.y, p.z);
}

// The projectile of a skill blow: flies straight, on an arc or weaving, comes down on its target
// or around an aim point, and hurts one target or every foe around where it lands.
#pragma once

#include "data/BulletDefine.h"
#include "foundation/Bezier.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <cstdint>
#include <optional>

class SoldierController;

/// Lives on the bullet template's root. Launched by the skill manager; moves itself every frame
/// and destroys its own object when done. Arcs run on game time; the time-outs on real time.
class SkillBullet : public engine::Behaviour {
    ENGINE_COMPONENT(SkillBullet)
public:
    enum class BulletType : std::int32_t { Normal = 0, Boom = 1 };
    enum class DropPointType : std::int32_t { None = 0, RandomCircle = 1, Vertical = 2, Horizontal = 3 };
    enum class BulletFlyType : std::int32_t { Normal = 0, Parabola = 1, SCurve = 2 };

    /// A straight flight that has not arrived after this many real seconds missed and goes silently.
    static constexpr float mArrowMaxFlyTime = 3.0f;
    static constexpr float mCheckDis = 0.5f;
    /// Arcs and weaves that are still flying after this many real seconds go silently.
    static constexpr float mMaxCurveFlyTime = 10.0f;

    static void Fields(engine::FieldList<SkillBullet>&) {}

    /// The way a side shoots: the enemy army advances towards +x, the player's towards -x.
    static engine::Vector3 LineOfFire(bool isEnemy) { return {isEnemy ? 1.0f : -1.0f, 0.0f, 0.0f}; }
    /// Homes on `target` (drop type None) or comes down around where it stood.
    void FlyToTarget(SoldierController* target, const BulletDefine& data, std::int32_t damage, std::int32_t atk, engine::GameObject* effect,
                     bool isEnemy, const engine::Vector3& offset);
    void FlyToPoint(const engine::Vector3& pointPos, const BulletDefine& data, std::int32_t damage, std::int32_t atk, engine::GameObject* effect,
                    bool isEnemy, const engine::Vector3& offset);
    /// The launch proper, towards the aim point already set.
    void BulleyFly(const BulletDefine& data, std::int32_t damage, std::int32_t atk, engine::GameObject* effect, bool isEnemy,
                   const engine::Vector3& dropPointOffset);
    /// The arrival: one target's hit or an area blow, and the bullet's trap.
    void AttackTarget();
    /// Ends the flight; a time-out (`timeCheck`) shows no impact and plays no sound.
    void DestroyBullet(bool timeCheck);
    /// Ends the flight, the bullet staying visible where it came down for a while.
    void DestroyBulletDelay();

    engine::GameObject* impactEffect() const { return mImpactEffect.Get(); }
    bool IsUpdate = false;
    engine::Vector3 endPos() const { return mEndPos; }
    std::int32_t leftOrRightSide() const { return leftOrRight; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void MoveOnArc();
    void MoveWeaving(float dt);

    engine::Ref<engine::GameObject> mImpactEffect;
    engine::Ref<SoldierController> mTarget;
    engine::Vector3 mStartPos{0}, mEndPos{0}, mMiddlePos{0};
    int64_t mStartTime = 0;  // BattleClock::Ns()
    std::optional<tolvane::Bezier> mBezier;
    float mSetpTime = 0;
    int64_t mLastUpdateTime = 0;  // BattleClock::RealNs()
    std::int32_t mDamage = 0;
    BulletType mBulletType = BulletType::Normal;
    DropPointType mDropPointType = DropPointType::None;
    BulletFlyType mBulletFlyType = BulletFlyType::Normal;
    std::int32_t mTrapAtk = 0;
    std::optional<BulletDefine> bulletData;
    bool mIsEnemy = false;
    float mFrequency = 0, mAmplitude = 0;
    float mArcVal = 0;
    float mSpeed = 15;
    std::int32_t leftOrRight = 1;
    engine::Vector3 mWeaveBase{0};
    float mWeaveLength = 0;
    bool mArcDone = false;
};

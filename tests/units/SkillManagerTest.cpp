// A unit's skills: casts and cool-downs, open-ended casts, chains, refusals, launch delays, the
// blow's area event and projectiles, kept effects and walking casts.
#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "platform/EventSubscriptions.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "units/AttackAreaParam.h"
#include "units/SkillBullet.h"
#include "units/SkillManager.h"
#include "UnitTestSupport.h"

#include <cmath>

using namespace engine;
using State = SoldierController::EnemyState;

namespace {

// Fixture for driving a unit's skill manager by hand: a test adds rows to the shared tables,
// launches by id, then steps the game and reads the manager's state. The rows must be in before
// the launch, which refuses an id the table lacks.
class SkillManagerTest : public fmtest::UnitTest {
protected:
    static TableData& Tables() { return DataManager::Instance().csvData; }
    // Sets only the timing fields; the rest keep the record's defaults until a test changes them.
    // With a cast count of 0 and StopSkillType 1 the cast is open-ended.
    static ArmySkillDefine Skill(std::int64_t id, float during, float cool, std::int32_t casts) {
        ArmySkillDefine s;
        s.ID = id;
        s.SkillDuring = during;
        s.CoolTime = cool;
        s.LaunchNumber = casts;
        return s;
    }
    void Add(const ArmySkillDefine& s) { AddRow(Tables().ArmySkill, Tables()._ArmySkillByID, s); }
    void Add(const BulletDefine& b) { AddRow(Tables().Bullet, Tables()._BulletByID, b); }

    /// An enemy casting `skillID` as its team skill: its end shows as the move to TroopsMarch.
    SoldierController* Caster(std::int64_t skillID, const Vector3& at = {-10, 0, 0}) {
        SoldierData d = Stats(true);
        // Must match the id the manager reports at the end, because the unit ignores the end of
        // another skill and would stay in its launch state.
        d.teamSkillID = skillID;
        SoldierController* e = Unit(d, at, &battle);
        battle.Add(e);
        e->DisableSoldier();
        return e;
    }

    /// Launches a skill and steps until its first cast begins (after any cool-down left).
    void CastNow(SoldierController* u, std::int64_t id) {
        // A launch is accepted even with cool-down left, and the cast then starts later. A failed
        // ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(u->skillMgr()->LaunchSkill(id));
        // Gives up after 600 frames, about 10 s, so a cast that never starts fails below instead
        // of hanging.
        for (int f = 0; f < 600 && !u->skillMgr()->IsLaunchingSkill(); ++f) Step();
        ASSERT_TRUE(u->skillMgr()->IsLaunchingSkill());
    }

    /// Steps until the manager's cast state flips `flips` times or `seconds` pass; returns the
    /// game times of the flips (cast starts at even indexes, ends at odd ones).
    std::vector<float> Casts(SkillManager* m, float seconds, int flips = 1000) {
        std::vector<float> at;
        // Even indexes are starts only if the manager is idle at the call; during a cast the first
        // entry would be an end.
        bool was = m->IsLaunchingSkill();
        // The limit is in frames of 1/60 s: 20 seconds make 1200 steps. Fewer flips than asked can
        // come back, so callers check the size before indexing.
        for (int f = 0; f < static_cast<int>(seconds * 60) && static_cast<int>(at.size()) < flips; ++f) {
            Step();
            if (m->IsLaunchingSkill() != was) {
                was = !was;
                at.push_back(Time::time());
            }
        }
        return at;
    }
};

TEST_F(SkillManagerTest, ThreeCastsWithTheCoolTimeBetweenThenTheEnd) {
    Add(Skill(5, 1.0f, 2.0f, 3));
    SoldierController* e = Caster(5);
    e->LaunchTeamSkill();
    SkillManager* m = e->skillMgr();
    EXPECT_FALSE(m->LaunchSkill(5)) << "one launch at a time";

    const std::vector<float> t = Casts(m, 20);
    ASSERT_EQ(t.size(), 6u) << "three casts, each started and ended";
    const float frame = 1.0f / 60;
    // t[0] is a game time, not a difference, so this also relies on the clock standing at about
    // zero at the launch.
    EXPECT_NEAR(t[0], frame, frame * 1.5f) << "the first cast starts on the next frame";
    // Starts sit at 2i and ends at 2i + 1. The casts run at about 0-1, 3-4 and 6-7 s.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[2 * i + 1] - t[2 * i], 1.0f, frame * 1.5f) << "cast " << i << " lasts SkillDuring";
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(t[2 * i + 2] - t[2 * i + 1], 2.0f, frame * 1.5f) << "CoolTime between casts " << i;
    EXPECT_EQ(e->State, State::TroopsMarch) << "the unit heard the skill's end";
    EXPECT_FALSE(m->isBeginSkill());
    EXPECT_FALSE(m->isSkillUpdate());
    // The last cast ends near 7 s and stepping goes on to 20 s, yet the full 2 s are left: the
    // cool-down does not run down while nothing is launched.
    EXPECT_NEAR(m->coolTimeLeft(), 2.0f, frame * 1.5f) << "the cool-down waits for the next launch";
}

TEST_F(SkillManagerTest, OpenEndedCastRunsUntilStoppedThenCoolsDownFiveSeconds) {
    ArmySkillDefine charge = Skill(7, 2.0f, 6.0f, 0);
    charge.StopSkillType = 1;
    Add(charge);
    SoldierController* u = Unit(Stats(false), {5, 0, 0}, &battle);
    SkillManager* m = u->skillMgr();
    ASSERT_TRUE(m->LaunchSkill(7));
    // Fifteen times the record's SkillDuring of 2 s, so a cast that obeyed it would have ended
    // long before.
    StepSeconds(30);
    EXPECT_TRUE(m->IsLaunchingSkill()) << "no duration ends an open-ended cast";
    EXPECT_TRUE(m->IsMaxCoolTime());
    m->StopSkill();
    Step();
    EXPECT_FALSE(m->IsLaunchingSkill());
    EXPECT_FALSE(m->isBeginSkill());
    // The stopped cast leaves this fixed cool-down, not the record's CoolTime of 6 s.
    EXPECT_FLOAT_EQ(m->coolTimeLeft(), SkillManager::horseSkillCoolTime);

    // While the cool-down is not above CoolTime a stop does nothing.
    ASSERT_TRUE(m->LaunchSkill(7));
    // 5 s are left against a CoolTime of 6, so this stop is ignored and the launch stays pending.
    m->StopSkill();
    const float relaunched = Time::time();
    // One flip is enough: returning at the cast's start leaves it running for the check below.
    const std::vector<float> t = Casts(m, 10, 1);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NEAR(t[0] - relaunched, SkillManager::horseSkillCoolTime, 0.05f);
    EXPECT_TRUE(m->IsLaunchingSkill()) << "the stop before the cast was ignored: it casts after the 5 s";
}

TEST_F(SkillManagerTest, ChainedSkillCastsTheNextRecordAndEndsWithIt) {
    ArmySkillDefine a = Skill(10, 0.5f, 1.0f, 1);
    a.NextSkillID = 11;
    a.SkillAction = "A";
    ArmySkillDefine b = Skill(11, 1.5f, 0.5f, 2);
    b.SkillAction = "B";
    Add(a);
    Add(b);
    SoldierController* e = Caster(10);
    e->LaunchTeamSkill();
    const std::vector<float> t = Casts(e->skillMgr(), 20);
    // Expected flips from the first start: 0, 0.5, 1.5, 3.0, 3.5 and 5.0 s. The gap after the
    // first cast is record 10's cool time, the later one record 11's.
    ASSERT_EQ(t.size(), 6u) << "one cast of the first record, two of the next";
    EXPECT_NEAR(t[1] - t[0], 0.5f, 0.03f);
    EXPECT_NEAR(t[2] - t[1], 1.0f, 0.03f) << "the first record's cool time before the chain goes on";
    EXPECT_NEAR(t[3] - t[2], 1.5f, 0.03f) << "chained casts last as their own record says";
    EXPECT_NEAR(t[4] - t[3], 0.5f, 0.03f);
    // The unit's team skill is 10 although record 11 cast last. An end reported as 11 would leave
    // the state unchanged.
    EXPECT_EQ(e->State, State::TroopsMarch) << "the end is reported with the launched skill's id";
}

TEST_F(SkillManagerTest, RefusedLaunchKeepsTheRunningRecord) {
    Add(Skill(1, 3.0f, 4.0f, 1));
    // Its times are far shorter than those of skill 1, so a refused launch that replaced the
    // running record would show as a cool-down of 0.1 instead of 4.
    Add(Skill(2, 0.1f, 0.1f, 1));
    SoldierController* u = Unit(Stats(false), {5, 0, 0}, &battle);
    SkillManager* m = u->skillMgr();
    EXPECT_FALSE(m->LaunchSkill(99)) << "a skill the table lacks is refused";
    EXPECT_EQ(m->skillData(), nullptr);
    Step();
    ASSERT_TRUE(m->LaunchSkill(1));
    Step(2);
    // Skill 2 is in the table and is refused only because another skill is running; 99 and 0 have
    // no row.
    for (std::int64_t id : {2, 99, 0}) EXPECT_FALSE(m->LaunchSkill(id)) << id;
    ASSERT_NE(m->skillData(), nullptr);
    EXPECT_EQ(m->skillData()->ID, 1);
    StepSeconds(3.1f);
    EXPECT_FALSE(m->isBeginSkill());
    EXPECT_NEAR(m->coolTimeLeft(), 4.0f, 0.05f) << "the cool-down is the running skill's, not the refused one's";

    // A flying or dead unit launches nothing.
    u->IsDead = true;
    // Cool-down left over does not refuse a launch and no skill is running, so the refusal comes
    // from IsDead.
    EXPECT_FALSE(m->LaunchSkill(2));
}

TEST_F(SkillManagerTest, LaunchDelayAddsASeededRandomOffsetToOrdinarySkills) {
    ArmySkillDefine ordinary = Skill(3, 1, 1, 1);
    ordinary.DelayTime = 1.0f;
    ArmySkillDefine team = ordinary;
    team.ID = 4;
    team.skillType = 1;
    Add(ordinary);
    Add(team);
    for (std::int64_t id : {3, 4}) {
        SoldierController* u = Unit(Stats(false), {5, 0, 2.0f * static_cast<float>(id)}, &battle);
        Random::Seed(77);
        // Makes the same draw the launch will make, giving 1.5 to 2.5 s for skill 3. Skill 4, with
        // skillType 1, waits exactly 1 s.
        const float expected = 1.0f + (id == 3 ? Random::Range(0.5f, 1.5f) : 0.0f);
        // Seeding again rewinds the generator, so the launch gets the number just predicted.
        // Another draw between here and the launch would break the match.
        Random::Seed(77);
        const float start = Time::time();
        ASSERT_TRUE(u->skillMgr()->LaunchSkill(id));
        EXPECT_TRUE(u->skillMgr()->isBeginSkill()) << "a delayed launch refuses others meanwhile";
        EXPECT_FALSE(u->skillMgr()->LaunchSkill(id));
        // Stays -1 if the delay never ends within 240 frames (4 s), which fails the check below.
        float queued = -1;
        for (int f = 0; f < 240 && queued < 0; ++f) {
            Step();
            if (u->skillMgr()->isSkillUpdate()) queued = Time::time() - start;
        }
        EXPECT_NEAR(queued, expected, 1.5f / 60) << "skill " << id;
    }
}

// Keeps a copy of each circle blow, so its values can be read after the blow is over.
struct AreaLog {
    struct Hit {
        Vector3 centre;
        float radius;
        AttackAreaParam p;
    };
    std::vector<Hit> circles;
    void Circle(Vector3 c, float r, AttackAreaParam p) { circles.push_back({c, r, p}); }
};

TEST_F(SkillManagerTest, BlowRoundsDamageUpAndAimsBuffBlowsAtTheOwnSide) {
    ArmySkillDefine s = Skill(20, 1, 1, 1);
    s.AreaType = 1;
    s.AreaParam1 = 4;
    s.DamageRate = 150;
    s.BuffIDs = {3, 4};
    s.StrikeID = 2;
    Add(s);
    s.ID = 21;
    s.SkillTargetType = 1;
    Add(s);
    AreaLog log;
    // Declared after the log, so it is destroyed first and its subscription does not outlast the
    // object it points to.
    EventSubscriptions events;
    events.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, &log, &AreaLog::Circle);
    SoldierController* u = Unit(Stats(true, 100, 33), {-4, 0, 1}, &battle);
    for (std::int64_t id : {20, 21}) {
        // The second round starts with skill 20's cool-down of 1 s still to run; the helper steps
        // through it.
        CastNow(u, id);
        u->SkillAttackEvt(1);
        // Outlasts the 1 s cast, since a launch during a running cast would be refused.
        StepSeconds(1.1f);
    }
    ASSERT_EQ(log.circles.size(), 2u);
    EXPECT_EQ(log.circles[0].p.damage, 50) << "ceiling(150 x 33 x 0.01) = ceiling(49.5)";
    EXPECT_FLOAT_EQ(log.circles[0].radius, 4);
    EXPECT_LT(glm::distance(log.circles[0].centre, Vector3(-4, 0, 1)), 0.05f);
    EXPECT_TRUE(log.circles[0].p.IsBuffForEnemy);
    EXPECT_TRUE(log.circles[0].p.IsEnemy);
    EXPECT_EQ(log.circles[0].p.strikeID, 2);
    EXPECT_EQ(log.circles[0].p.atk, 33);
    EXPECT_FALSE(log.circles[1].p.IsBuffForEnemy) << "a target type above 0 buffs the own side";
    // Checked with ASSERT because the next line dereferences the list.
    ASSERT_TRUE(log.circles[1].p.buffList());
    EXPECT_EQ(*log.circles[1].p.buffList(), (std::vector<std::int64_t>{3, 4}));
}

TEST_F(SkillManagerTest, BlowShootsAtTheTargetOrAtTheTeamAimPoint) {
    BulletDefine b;
    b.ID = 8;
    b.BulletPrefab = "Bullet_Arrow";
    b.BulletSpeed = 20;
    b.DamageRate = 100;
    Add(b);
    ArmySkillDefine ordinary = Skill(30, 1, 1, 1);
    ordinary.BulletIDs = {8, 0, 8};
    ArmySkillDefine team = ordinary;
    team.ID = 31;
    team.skillType = 1;
    Add(ordinary);
    Add(team);
    SoldierController* shooter = Unit(Stats(true), {-10, 0, 3}, &battle);
    battle.Add(shooter);

    auto bullets = [] {
        size_t n = 0;
        // Templates are left out, so a loaded bullet prefab is not counted as a shot.
        for (const auto& o : World::Objects())
            if (o && !o->IsTemplate() && o->GetComponent<SkillBullet>()) ++n;
        return n;
    };
    // Ordinary skill without a target: nothing to shoot at.
    CastNow(shooter, 30);
    shooter->SkillAttackEvt(1);
    EXPECT_EQ(bullets(), 0u);
    StepSeconds(1.1f);
    // A team skill shoots at its aim point even without a target.
    CastNow(shooter, 31);
    shooter->SkillAttackEvt(1);
    EXPECT_EQ(bullets(), 2u) << "ids of 0 are skipped";
    StepSeconds(3.1f);

    // A target destroyed during the launch delay leaves the shot its place at the cast to come
    // down on, not the world's origin. (Shots from the ground come down at once: where they land
    // is the centre of their blow.)
    b.ID = 9;
    b.BulletType = static_cast<std::int32_t>(SkillBullet::BulletType::Boom);
    b.BulletParam = 1;
    // Each shot may wait up to 0.5 s, which leaves time to destroy the target before the shots
    // come down.
    b.RandomDelayTime = 0.5f;
    Add(b);
    ArmySkillDefine delayed = Skill(32, 1, 1, 1);
    delayed.BulletIDs = {9, 9, 9, 9};
    Add(delayed);
    SoldierController* foe = Unit(Stats(false), {6, 0, -2}, &battle);
    battle.Add(foe);
    CastNow(shooter, 32);
    AreaLog log;
    EventSubscriptions events;
    events.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, &log, &AreaLog::Circle);
    shooter->CurTarget = foe;
    // Read before the target is destroyed; the shots must remember this place themselves.
    const Vector3 last = foe->position();
    shooter->SkillAttackEvt(1);
    foe->LeaveBattle(0);
    GameObject::Destroy(foe->gameObject());
    // Longer than the greatest delay of 0.5 s, so all four shots have landed.
    StepSeconds(0.6f);
    ASSERT_EQ(log.circles.size(), 4u) << "every shot came down";
    // The target stood at (6, 0, -2), over 6 units from the origin, so a fall back to the origin
    // cannot pass.
    for (const auto& c : log.circles) EXPECT_LT(glm::distance(c.centre, last), 0.01f) << c.centre.x << ", " << c.centre.z;
}

TEST_F(SkillManagerTest, WalkingCastGivesTheSpeedBackAndKeptEffectsGoWithTheCastAndTheUnit) {
    ArmySkillDefine s = Skill(40, 1.0f, 0.5f, 2);
    s.Movable = 1;
    s.MoveSpeed = 9;
    s.SkillEffect = {"FX_Shield"};
    s.EffectAttach = {"Root"};
    // With -1 the effect has no time of its own and lasts as long as the cast.
    s.EffectDuring = {-1};
    Add(s);
    SoldierController* u = Unit(Stats(true), {-6, 0, 0}, &battle);
    SoldierController* foe = Unit(Stats(false), {6, 0, 0}, &battle);
    battle.Add(u);
    battle.Add(foe);
    u->EnableSoldier();
    auto effects = [] { return GameObject::Find("FX_Shield") != nullptr; };
    CastNow(u, 40);
    EXPECT_FLOAT_EQ(u->agent()->speed, 9) << "the cast walks at its own speed";
    u->SkillEffectEvt("");
    u->SkillEffectEvt("");
    EXPECT_EQ(u->skillMgr()->keptEffectCount(), 1u) << "one effect per cast";
    // Past the cast's end at 1.0 s but before the second cast at 1.5 s, so the idle gap is what
    // gets checked.
    StepSeconds(1.05f);
    EXPECT_FALSE(u->skillMgr()->IsLaunchingSkill());
    EXPECT_FLOAT_EQ(u->agent()->speed, u->stats().CurMoveSpeed) << "the walking cast gave the unit's speed back";
    EXPECT_EQ(u->skillMgr()->keptEffectCount(), 0u);
    // The count drops at once, but the effect's object is looked for only after another frame.
    Step();
    EXPECT_FALSE(effects()) << "the kept effect ended with its cast";

    // Brings the time since the first start to about 1.57 s, just inside the second cast.
    StepSeconds(0.5f);
    ASSERT_TRUE(u->skillMgr()->IsLaunchingSkill()) << "second cast";
    u->SkillEffectEvt("");
    EXPECT_TRUE(effects());
    // Destroyed in mid-cast, so the effect has to go with the unit and not with the cast's end.
    GameObject::Destroy(u->gameObject());
    Step();
    EXPECT_FALSE(effects()) << "a kept effect does not outlive its unit";
}

// A sector blow points where its caster faces: the caster's heading goes with the blow.
TEST_F(SkillManagerTest, SectorBlowCarriesTheCastersHeading) {
    ArmySkillDefine s = Skill(40, 1, 1, 1);
    s.AreaType = 2;
    s.AreaParam1 = 3;
    s.AreaParam2 = 90;
    Add(s);
    std::vector<float> headings;
    EventSubscriptions events;
    events.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_SECTOR, [&](Vector3, Vector2, AttackAreaParam p) { headings.push_back(p.soldierAngle); });
    for (const float yaw : {90.0f, 270.0f, 45.0f}) {
        // A new unit for each heading starts without a cool-down from the round before.
        SoldierController* u = Unit(Stats(true), {0, 0, 0}, &battle, false);
        u->transform().setRotation(Quat::Euler(0, yaw, 0));
        CastNow(u, 40);
        u->SkillAttackEvt(1);
        ASSERT_FALSE(headings.empty()) << yaw;
        // Compares angles modulo a full turn: -90 sent for 270 differs by -360, which becomes 0.
        const float off = std::remainder(headings.back() - yaw, 360.0f);
        EXPECT_NEAR(off, 0.0f, 0.01f) << "cast facing " << yaw << " sent " << headings.back();
        GameObject::Destroy(u->gameObject());
        StepSeconds(1.1f);
    }
    // One event per blow. A round that sent none would already fail above, as the last heading
    // would be the previous yaw.
    EXPECT_EQ(headings.size(), 3u);
}

}  // namespace

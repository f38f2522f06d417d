// Flying objects: skill bullets on each flight type, their drop points and arrivals, homing on a
// target that dies in flight, fast straight shots, archers' arrows, plain bullets and traps.
#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "platform/EventSubscriptions.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "units/Arrow.h"
#include "units/AttackAreaParam.h"
#include "units/Bullet.h"
#include "units/SkillBullet.h"
#include "units/TrapController.h"
#include "UnitTestSupport.h"

using namespace engine;

namespace {

// Flies projectiles and sets traps on the fixed clock, and checks where, when and whom they hit.
// Area blows are announced as events, so the fixture subscribes an AreaLog that writes them down,
// while shots at a single target are read from the target's hit points. Most tests spawn a
// component on a new object, launch it and step until the object is destroyed, which is how the
// end of a flight is seen. Tests that loop over cases clear the log before each one.
struct AreaLog {
    struct Hit {
        Vector3 centre;
        float radius;
        AttackAreaParam p;
        float at;
    };
    std::vector<Hit> circles;
    std::vector<Vector2> rects;
    void Circle(Vector3 c, float r, AttackAreaParam p) { circles.push_back({c, r, p, Time::time()}); }
    // Keeps the length and width alone; the trap test needs no more than the number of entries.
    void Rect(Vector3, Vector2 lw, AttackAreaParam) { rects.push_back(lw); }
};

class ProjectileTest : public fmtest::UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        mEvents.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, &area, &AreaLog::Circle);
        mEvents.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_RECTANGLE, &area, &AreaLog::Rect);
    }
    // The base row is an area blow: BulletParam comes back as the radius, and BuffID and StrikeID
    // come back in the blow's parameters. Tests that want a single target set BulletType to 0.
    static BulletDefine Record(SkillBullet::BulletFlyType fly, float speed = 15) {
        BulletDefine b;
        b.ID = 1;
        b.BulletType = static_cast<std::int32_t>(SkillBullet::BulletType::Boom);
        b.BulletParam = 3;
        b.BulletSpeed = speed;
        b.BulletFlyType = static_cast<std::int32_t>(fly);
        b.BulletFlyHeight = 6;
        b.BuffID = 4;
        b.StrikeID = 2;
        return b;
    }
    template <class T>
    static T* Spawn(const Vector3& at) {
        GameObject* go = GameObject::Create(std::string(T::StaticTypeName()));
        // Placed before the component is added, so a component that reads its position when it is
        // added finds the right start.
        go->transform().setPosition(at);
        return go->AddComponent<T>();
    }
    /// Steps until the object is gone; the seconds it took, or -1 when it still flies after `limit`.
    float FlightTime(Component* c, float limit = 15) {
        // `c` dangles once the object is destroyed, so the loop watches a Ref and does not touch
        // `c` again. The default limit is 15 x 60 = 900 frames.
        Ref<GameObject> go(c->gameObject());
        const float start = Time::time();
        for (int f = 0; f < static_cast<int>(limit * 60) && go; ++f) Step();
        return go ? -1 : Time::time() - start;
    }
    AreaLog area;
    // Declared after `area`, so it is destroyed before the log that its listeners point to.
    EventSubscriptions mEvents;
};

TEST_F(ProjectileTest, EveryFlightTypeComesDownOnItsPointInTime) {
    using Fly = SkillBullet::BulletFlyType;
    const Vector3 start(-10, 1.5f, -2), aim(14, 0.2f, 7);
    // About 25.7 units, so roughly 1.71 s at speed 15. The curved flights get the same bound as
    // the straight one: their longer path must not make them arrive later.
    const float dist = glm::distance(start, aim);
    struct Case {
        Fly fly;
        float bound;
    } cases[] = {{Fly::Normal, dist / 15 + 0.1f}, {Fly::Parabola, dist / 15 + 0.1f}, {Fly::SCurve, dist / 15 + 0.1f}};
    for (const Case& c : cases) {
        area.circles.clear();
        auto* b = Spawn<SkillBullet>(start);
        b->FlyToPoint(aim, Record(c.fly), 40, 25, nullptr, true, Vector3(0));
        const float t = FlightTime(b);
        SCOPED_TRACE(static_cast<int>(c.fly));
        ASSERT_GT(t, 0) << "the flight ended";
        EXPECT_LE(t, c.bound);
        ASSERT_EQ(area.circles.size(), 1u) << "one area blow on arrival";
        const auto& hit = area.circles[0];
        // Compared exactly: the blow falls on the aim point itself, not wherever the last frame's
        // step left the bullet.
        EXPECT_EQ(hit.centre, aim);
        EXPECT_FLOAT_EQ(hit.radius, 3);
        EXPECT_EQ(hit.p.damage, 40);
        EXPECT_TRUE(hit.p.IsBuffForEnemy) << "a bullet blow hurts the other side";
        EXPECT_TRUE(hit.p.IsEnemy);
        EXPECT_EQ(hit.p.strikeID, 2);
        EXPECT_EQ(hit.p.atk, 25);
        ASSERT_TRUE(hit.p.buffList());
        EXPECT_EQ(*hit.p.buffList(), std::vector<std::int64_t>{4});
    }
}

TEST_F(ProjectileTest, DropPointsAndTheStraightTimeOut) {
    using Drop = SkillBullet::DropPointType;
    // A row's offset is along the shooter's line of fire (the enemy's +x, the player's -x): the
    // same row lands beyond the aim point for both sides. An offset handed in is taken as it is.
    struct Case {
        Drop drop;
        bool enemy;
        Vector3 offset;
        Vector3 expected;
    } cases[] = {
        {Drop::Vertical, true, Vector3(0), Vector3(4, 0, 0)},
        {Drop::Vertical, false, Vector3(0), Vector3(-4, 0, 0)},
        {Drop::Vertical, false, Vector3(0, 0, 2), Vector3(0, 0, 2)},
        {Drop::Horizontal, true, Vector3(0), Vector3(0, 0, 4)},
        {Drop::Horizontal, false, Vector3(0), Vector3(0, 0, -4)},
        {Drop::None, false, Vector3(5, 0, 5), Vector3(0)},
    };
    for (const Case& c : cases) {
        BulletDefine rec = Record(SkillBullet::BulletFlyType::Normal);
        rec.DropPointType = static_cast<std::int32_t>(c.drop);
        // The distance of 4 that the expected offsets show. In the None case the drop point stays
        // on the aim even though an offset of (5, 0, 5) is handed in.
        rec.DropPointParam = 4;
        auto* b = Spawn<SkillBullet>({0, 2, 0});
        b->FlyToPoint({10, 1, 0}, rec, 1, 1, nullptr, c.enemy, c.offset);
        // The drop point is settled inside FlyToPoint, so it can be read before any frame runs and
        // the bullet destroyed straight away.
        EXPECT_EQ(b->endPos(), Vector3(10, 1, 0) + c.expected) << static_cast<int>(c.drop) << (c.enemy ? " enemy" : " player");
        GameObject::Destroy(b->gameObject());
    }
    // Scatter stays inside the square of the radius.
    BulletDefine rec = Record(SkillBullet::BulletFlyType::Normal);
    rec.DropPointType = static_cast<std::int32_t>(Drop::RandomCircle);
    rec.DropPointRandomRadius = 1.5f;
    int sides = 0;
    for (int i = 0; i < 20; ++i) {
        auto* b = Spawn<SkillBullet>({0, 2, 0});
        b->FlyToPoint({10, 1, 0}, rec, 1, 1, nullptr, false, Vector3(0));
        const Vector3 d = b->endPos() - Vector3(10, 1, 0);
        // Each axis is checked by itself, so a corner such as (1.5, 1.5), about 2.1 from the aim,
        // is allowed. The height is not scattered.
        EXPECT_LE(std::abs(d.x), 1.5f);
        EXPECT_LE(std::abs(d.z), 1.5f);
        EXPECT_EQ(d.y, 0);
        sides += b->leftOrRightSide();
        GameObject::Destroy(b->gameObject());
    }
    // With a side of +1 or -1, twenty shots that all swung the same way would total 20 or -20, so
    // a smaller total needs at least one on each side.
    EXPECT_LT(std::abs(sides), 20) << "weaves of one blow swing to both sides";
    Step();

    // A straight shot that cannot arrive (its point is high up and moves away) goes silently after 3 s.
    SoldierData d = Stats(false);
    SoldierController* runner = Unit(d, {5, 0, 0}, &battle, false);
    // At 0.5 units a second the shot covers about 1.5 units in its 3 s, far short of a target that
    // moves off to x = 30.
    BulletDefine slow = Record(SkillBullet::BulletFlyType::Normal, 0.5f);
    slow.BulletType = 0;
    slow.HitSound = "Sound/hit_arrow";
    auto* b = Spawn<SkillBullet>({0, 3, 0});
    b->FlyToTarget(runner, slow, 10, 10, nullptr, false, Vector3(0));
    runner->transform().setPosition({30, 8, 0});
    // The limit of 5 s lies beyond the time-out, so a shot that failed to go would give -1 and not
    // a value near 3.
    const float t = FlightTime(b, 5);
    EXPECT_NEAR(t, SkillBullet::mArrowMaxFlyTime, 0.05f);
    EXPECT_EQ(runner->stats().CurHp, d.maxHp) << "a missed shot hurts nobody";
}

TEST_F(ProjectileTest, HomingShotHurtsItsTargetAndOneWhoseTargetDiedLandsWhereItStood) {
    BulletDefine rec = Record(SkillBullet::BulletFlyType::Parabola, 12);
    rec.BulletType = 0;  // one target, full damage, no defence taken off
    SoldierData d = Stats(true, 100, 10, 30);
    SoldierController* t1 = Unit(d, {12, 0, 3}, &battle, false);
    auto* b = Spawn<SkillBullet>({0, 1, 0});
    b->FlyToTarget(t1, rec, 25, 10, nullptr, false, Vector3(0));
    // Ten frames at speed 12 are about 2 units, so the target moves while the shot is still well
    // on its way.
    Step(10);
    t1->transform().setPosition({14, 0, 4});  // homes on a moving target
    ASSERT_GT(FlightTime(b), 0);
    // The full 25 is taken although the target's defence is 30.
    EXPECT_EQ(t1->stats().CurHp, 75);

    SoldierController* t2 = Unit(d, {12, 0, -3}, &battle, false);
    auto* b2 = Spawn<SkillBullet>({0, 1, 0});
    b2->FlyToTarget(t2, rec, 25, 10, nullptr, false, Vector3(0));
    // A third of a second is about 4 of the 12.4 units to the target, so it dies with the shot in
    // mid-air.
    Step(20);
    // Copied while the unit lives, to compare with the aim after it is gone.
    const Vector3 last = t2->position();
    const Ref<SoldierController> target2(t2);  // taken while the unit lives: its pointer dangles after
    t2->SetHp(0);
    t2->SoldierDead();
    Step();
    ASSERT_FALSE(target2) << "the target is gone";
    Ref<GameObject> go(b2->gameObject());
    // The condition on `go` also guards `b2`, which is read at the start of each pass, before the
    // frame that may destroy it. 600 frames are 10 s.
    for (int f = 0; f < 600 && go; ++f) {
        EXPECT_EQ(b2->endPos(), last) << "the aim stays where the target was";
        Step();
    }
    EXPECT_FALSE(go) << "the flight ended without its target";
}

TEST_F(ProjectileTest, FastStraightShotStopsOnItsPoint) {
    // One frame at this speed is 5000 / 60, about 83 units, while the target is 10 away, so an
    // unlimited step would fly far past it.
    BulletDefine rec = Record(SkillBullet::BulletFlyType::Normal, 5000);
    rec.BulletType = 0;
    // With this handling the bullet stays for the delay after its arrival instead of going at
    // once.
    rec.ArriveTargetHandle = 1;
    rec.ArriveTargetDelayTime = 0.5f;
    SoldierController* t = Unit(Stats(true, 100), {10, 1, 0}, &battle, false);
    auto* b = Spawn<SkillBullet>({0, 1, 0});
    b->FlyToTarget(t, rec, 30, 10, nullptr, false, Vector3(0));
    Step();
    EXPECT_LT(glm::distance(b->transform().position(), Vector3(10, 1, 0)), 1e-4f) << "no step past the point";
    EXPECT_EQ(t->stats().CurHp, 70);
    // The flight is switched off on arrival, so the lingering bullet neither moves on nor strikes
    // again.
    EXPECT_FALSE(b->IsUpdate);
    Ref<GameObject> go(b->gameObject());
    // 0.4 s is inside the 0.5 s delay, and the 0.2 s after it reaches past the end.
    StepSeconds(0.4f);
    EXPECT_TRUE(go) << "it lingers where it came down";
    StepSeconds(0.2f);
    EXPECT_FALSE(go);
}

TEST_F(ProjectileTest, ArrowsFlyToTheTargetAndPlainBulletsHurtIt) {
    SoldierController* t = Unit(Stats(true, 100), {12, 0.2f, 2}, &battle, false);
    // Flat and arched flights share one bound, the straight distance at the arrow's speed plus 0.1
    // s, so the arch must not cost extra time.
    for (float height : {0.0f, 5.0f}) {
        auto* a = Spawn<Arrow>({0, 1.5f, 0});
        a->FlyToTarget(t, height, nullptr);
        const float ft = FlightTime(a);
        EXPECT_GT(ft, 0) << height;
        EXPECT_LT(ft, glm::distance(Vector3(0, 1.5f, 0), t->position()) / Arrow::mFlySpeed + 0.1f) << height;
    }
    EXPECT_EQ(t->stats().CurHp, 100) << "arrows are for the eye only";

    auto* b = Spawn<Bullet>({0, 1.5f, 0});
    b->FlyToTarget(t, 0, 12, nullptr);
    t->transform().setPosition({12, 1, 2});  // at the bullet's height, so it reaches the target, not the ground
    EXPECT_GT(FlightTime(b), 0);
    // The 12 handed to FlyToTarget is taken off in full: 100 - 12.
    EXPECT_EQ(t->stats().CurHp, 88);
}

TEST_F(ProjectileTest, TrapsHitExactlyTheirCountOrForTheirTime) {
    auto trap = [&](std::int32_t display, std::int32_t count, float during, float every) {
        TrapDefine rec;
        rec.ID = 1;
        rec.TrapDisplayType = display;
        // Area type 3 is reported through the rectangle event, which is why the hits are counted
        // in `area.rects`.
        rec.AreaType = 3;
        rec.AreaParam1 = 3;
        rec.AreaParam2 = 1.5f;
        rec.DamageCount = count;
        rec.During = during;
        rec.DamageTime = every;
        rec.DamagePercent = 50;
        rec.DamageValue = 0.5f;
        auto* t = Spawn<TrapController>({1, 0, 1});
        t->Init(rec, 40, true);
        return t;
    };
    // `display` picks what ends the trap: 0 its hit count, 1 its time. `seconds` is the limit for
    // FlightTime and has to be longer than the trap should live. In the timed row, 2.5 s at one
    // hit a second gives hits at about 0, 1 and 2 s, three in all, although its count is 1.
    struct Case {
        std::int32_t display, count;
        float during, every, seconds;
        size_t hits;
    } cases[] = {
        {0, 3, 0, 1.0f, 5, 3},    // by hits: at once, then after a little more than 1 s and 2 s
        {0, 3, 0, 0.001f, 1, 3},  // hits faster than the frames still stop at the count
        {1, 1, 2.5f, 1.0f, 5, 3}, // by time: every second whatever the count
        {1, 0, 0, 1.0f, 1, 1},    // no time: gone on its first frame, after its first hit
        {7, 3, 0, 1.0f, 1, 0},    // an unknown kind does not stay
    };
    for (const Case& c : cases) {
        area.rects.clear();
        TrapController* t = trap(c.display, c.count, c.during, c.every);
        EXPECT_EQ(t->damage(), 21) << "ceiling(40 x 50 % + 0.5)";
        const float ft = FlightTime(t, c.seconds);
        // A trap still standing at the limit gives -1, so this also proves that each kind removes
        // itself, the unknown one included.
        EXPECT_GT(ft, 0) << "display " << c.display << " count " << c.count;
        EXPECT_EQ(area.rects.size(), c.hits) << "display " << c.display << " count " << c.count << " every " << c.every;
    }
}

}  // namespace

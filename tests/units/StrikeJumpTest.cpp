// Knock-back flights: height by distance from the blow, the landing point, the arc's duration,
// the drop to the ground and the fall over a death area.
#include "units/Hud.h"
#include "units/StrikeJumpManager.h"
#include "UnitTestSupport.h"

#include "data/StrikeJumpDefine.h"
#include "platform/nav/NavMesh.h"

using namespace engine;
using Fly = StrikeJumpManager::StrikeFlyType;

namespace {

class StrikeJumpTest : public fmtest::UnitTest {
protected:
    static StrikeJumpDefine Blow(float speed = 10, float fall = 5) {
        StrikeJumpDefine s;
        s.ID = 1;
        s.MaxJumpHeight = 4;
        s.MinJumpHeight = 1;
        s.MoveSpeed = speed;
        s.FallOffSpeed = fall;
        return s;
    }
    GameObject* Area(const char* layer, const Vector3& at, const Vector3& size) {
        GameObject* go = GameObject::Create(layer);
        go->setLayer(Layers::NameToLayer(layer));
        go->transform().setPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
};

TEST_F(StrikeJumpTest, HeightFallsFromTheCentreToTheEdgeOfTheBlow) {
    struct Case {
        float distance, height;
    } cases[] = {{0.0f, 4}, {1.25f, 3}, {2.5f, 2}, {5.0f, 1}, {8.0f, 1}};
    const StrikeJumpDefine s = Blow();
    for (const Case& c : cases) {
        SoldierController* u = Unit(Stats(false), {c.distance, 0, 0});
        u->StrikeJumpBegin({0, 0, 0}, 5, &s, false);
        ASSERT_TRUE(u->strikeMgr()->IsStrikJump());
        EXPECT_FLOAT_EQ(u->strikeMgr()->flyHeight(), c.height) << c.distance;
        EXPECT_NEAR(u->strikeMgr()->endPos().x, c.distance == 0 ? 0 : c.distance + 5, 1e-4f);  // on the centre: nowhere to go
        EXPECT_FALSE(u->agent()->enabled());
    }
}

TEST_F(StrikeJumpTest, TheArcTakesDistanceOverSpeedAndTheUnitFightsOnAfterIt) {
    const StrikeJumpDefine s = Blow(10);
    SoldierController* u = Unit(Stats(false), {2, 0, 0});
    u->CurTarget = Unit(Stats(true), {9, 0, 9});
    u->StrikeJumpBegin({2, 0, -1}, 5, &s, false);  // pushed 5 further along +z
    EXPECT_FLOAT_EQ(u->strikeMgr()->stepTime(), 0.5f);
    EXPECT_NEAR(u->strikeMgr()->middlePos().y, 4 * (1 - 1.0f / 5), 1e-5f);
    EXPECT_FLOAT_EQ(u->strikeMgr()->middlePos().z, 2.5f);

    float peak = 0;
    int frames = 0;
    while (u->strikeMgr()->IsStrikJump() && frames < 120) {
        Step();
        ++frames;
        peak = std::max(peak, u->position().y);
    }
    // Lands when within 0.5 of the end: a frame or two before the half second is up.
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 31);
    EXPECT_NEAR(peak, u->strikeMgr()->middlePos().y / 2, 0.1f);  // a quadratic arc peaks at half its control height
    EXPECT_EQ(u->position(), Vector3(2, 0, 5));
    EXPECT_TRUE(u->agent()->enabled());
    EXPECT_FALSE(u->CurTarget);

    // A unit standing on the centre has nowhere to go: its flight ends on the next step.
    SoldierController* c = Unit(Stats(false), {-5, 0, -5});
    c->StrikeJumpBegin({-5, 3, -5}, 5, &s, false);
    EXPECT_EQ(c->strikeMgr()->endPos(), Vector3(-5, 0, -5));
    Step();
    EXPECT_FALSE(c->strikeMgr()->IsStrikJump());
}

TEST_F(StrikeJumpTest, ASecondBlowOrAMissingRecordDoesNothing) {
    const StrikeJumpDefine s = Blow();
    SoldierController* u = Unit(Stats(false), {1, 0, 0});
    u->StrikeJumpBegin({0, 0, 0}, 5, nullptr, false);
    EXPECT_FALSE(u->strikeMgr()->IsStrikJump());
    u->StrikeJumpBegin({0, 0, 0}, 5, &s, false);
    const Vector3 end = u->strikeMgr()->endPos();
    Step(3);
    u->StrikeJumpBegin({10, 0, 0}, 5, &s, false);
    EXPECT_EQ(u->strikeMgr()->endPos(), end);
}

TEST_F(StrikeJumpTest, WithTheFallingCheckAUnitDropsToTheGroundOrFallsToItsDeath) {
    // A raised floor the unit is thrown off, onto the lower ground, away from a cliff.
    Area("Ground", {0, 1.5f, 0}, {4, 1, 4});  // top at y = 2
    Area("DeathArea", {-10, -2, 0}, {6, 1, 6});
    const StrikeJumpDefine s = Blow(10, 8);
    battle.Add(Unit(Stats(true), {30, 0, 30}, &battle));

    SoldierController* safe = Unit(Stats(false), {1, 2, 0}, &battle, false);
    battle.Add(safe);
    safe->StrikeJumpBegin({0, 2, 0}, 4, &s, true);
    EXPECT_FALSE(safe->strikeMgr()->isFallOffCliff());
    EXPECT_EQ(safe->strikeMgr()->endPos(), Vector3(5, 2, 0));  // starting height kept for the arc
    bool dropped = false;
    for (int i = 0; i < 240 && safe->strikeMgr()->IsStrikJump(); ++i) {
        Step();
        dropped = dropped || safe->strikeMgr()->flyType() == Fly::Line;
    }
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(safe->IsDead);
    EXPECT_LT(safe->position().y, 0.5f);  // stops within 0.5 of the ground point
    EXPECT_GT(safe->position().y, 0.3f);

    SoldierController* doomed = Unit(Stats(false), {-1, 2, 0}, &battle, false);
    battle.Add(doomed);
    Ref<SoldierController> ref = doomed;
    doomed->StrikeJumpBegin({0, 2, 0}, 9, &s, true);  // lands at x = -10, over the cliff
    EXPECT_TRUE(doomed->strikeMgr()->isFallOffCliff());
    EXPECT_FLOAT_EQ(doomed->strikeMgr()->endPos().y, 0);  // two below the start
    for (int i = 0; i < 240 && ref; ++i) Step();
    EXPECT_FALSE(ref);
    ASSERT_FALSE(battle.removed.empty());
    EXPECT_EQ(battle.removed.back().unit, doomed);

    // Without the check the same throw lands, then comes down to the ground under its landing point.
    SoldierController* lucky = Unit(Stats(false), {-1, 2, 3}, &battle, false);
    lucky->StrikeJumpBegin({0, 2, 3}, 9, &s, false);
    EXPECT_EQ(lucky->strikeMgr()->endPos(), Vector3(-10, 2, 3));
    for (int i = 0; i < 240 && lucky->strikeMgr()->IsStrikJump(); ++i) Step();
    EXPECT_FALSE(lucky->IsDead);
    EXPECT_NEAR(lucky->position().x, -10, 1e-4f);
    EXPECT_LT(lucky->position().y, 0.5f);
}

// A throw past the edge of the field, with or without the falling check and no death area there:
// the unit comes down on the navigation mesh, within reach, instead of staying out in the air.
TEST_F(StrikeJumpTest, AUnitThrownOffTheGroundLandsBackOnTheField) {
    const StrikeJumpDefine s = Blow(10, 8);
    for (bool check : {false, true}) {
        SoldierController* u = Unit(Stats(false), {37, 0, 0}, &battle, false);
        battle.Add(u);
        u->StrikeJumpBegin({33, 0, 0}, 10, &s, check);  // lands at x = 47; the ground ends at 40
        EXPECT_FLOAT_EQ(u->strikeMgr()->endPos().x, 47);
        for (int i = 0; i < 600 && u->strikeMgr()->IsStrikJump(); ++i) Step();
        EXPECT_FALSE(u->strikeMgr()->IsStrikJump()) << check;
        EXPECT_FALSE(u->IsDead) << check;
        NavMeshHit nav;
        ASSERT_TRUE(NavMesh::SamplePosition(u->position(), nav, 0.6f)) << check << " at " << u->position().x;
        EXPECT_LE(u->position().x, 40.5f) << check;
    }
}

TEST_F(StrikeJumpTest, TheBarHidesDuringTheFlightAndShowsOnTheNextHurtAfterIt) {
    const StrikeJumpDefine s = Blow();
    SoldierController* u = Unit(Stats(false, 100), {1, 0, 0});
    u->StrikeJumpBegin({0, 0, 0}, 2, &s, false);
    u->ReduceHp(10);  // first damage in the air: created hidden
    ASSERT_NE(u->hpBar(), nullptr);
    EXPECT_FALSE(u->hpBar()->hudObject()->activeSelf());
    for (int i = 0; i < 120 && u->strikeMgr()->IsStrikJump(); ++i) Step();
    EXPECT_FALSE(u->hpBar()->hudObject()->activeSelf());
    u->ReduceHp(10);
    EXPECT_TRUE(u->hpBar()->hudObject()->activeSelf());
}

}  // namespace

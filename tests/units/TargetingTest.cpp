// Target choice, sight while marching, melee in reach, path refreshes and the march's end by kind.
#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "units/Hud.h"
#include "units/StrikeJumpManager.h"
#include "UnitTestSupport.h"

#include "data/StrikeJumpDefine.h"

using namespace engine;
using State = SoldierController::EnemyState;

namespace {

class TargetingTest : public fmtest::UnitTest {
protected:
    /// An enemy that thinks (IsUpdate on) but stands still: no agent.
    SoldierController* Watcher(const Vector3& at) {
        SoldierController* u = Unit(Stats(true), at, &battle, false);
        u->IsUpdate = true;
        return u;
    }
    SoldierController* Knight(const Vector3& at) {
        SoldierController* k = Unit(Stats(false), at, &battle, false);
        battle.Add(k);
        return k;
    }
};

TEST_F(TargetingTest, NearestTargetWinsAndTiesGoToTheEarlierEntry) {
    SoldierController* e = Watcher({0, 0, 0});
    SoldierController* far = Knight({6, 0, 0});
    SoldierController* tieA = Knight({0, 0, 3});
    SoldierController* tieB = Knight({3, 0, 0});
    (void)far;
    (void)tieB;
    e->OnFindTargetUpdate();
    EXPECT_EQ(e->CurTarget.Get(), tieA);
    EXPECT_EQ(e->curTargetNode(), tieA->gameObject());

    // A chosen target is kept until it is gone.
    SoldierController* nearer = Knight({1, 0, 0});
    e->OnFindTargetUpdate();
    EXPECT_EQ(e->CurTarget.Get(), tieA);

    // Dead and flying units are skipped.
    e->ClearTarget();
    nearer->IsDead = true;
    StrikeJumpDefine s;
    s.MaxJumpHeight = 3;
    s.MinJumpHeight = 1;
    s.MoveSpeed = 1;
    tieA->StrikeJumpBegin({0, 0, 2}, 4, &s, false);
    ASSERT_TRUE(tieA->strikeMgr()->IsStrikJump());
    e->OnFindTargetUpdate();
    EXPECT_EQ(e->CurTarget.Get(), tieB);
}

TEST_F(TargetingTest, NoTargetFromAnEmptySideOrWithoutABattle) {
    SoldierController* e = Watcher({0, 0, 0});
    e->OnFindTargetUpdate();
    EXPECT_FALSE(e->CurTarget);
    SoldierController* alone = Unit(Stats(true), {0, 0, 0});
    EXPECT_EQ(alone->FindTarget(), nullptr);
    EXPECT_EQ(alone->SeeEnemy(), nullptr);
}

TEST_F(TargetingTest, MarchingUnitsSeeOnlyWithinEyeRangeAndStopTheirWholeKind) {
    SoldierController* a = Watcher({0, 0, 0});
    SoldierController* b = Watcher({0, 0, 8});
    SoldierController* archer = Watcher({0, 0, -8});
    archer->sData.kind = SoldierKindType::Archer;
    for (SoldierController* u : {a, b, archer}) u->State = State::TroopsMarch;

    SoldierController* k = Knight({6, 0, 0});  // exactly eyeRange from a: not seen
    a->OnFindTargetUpdate();
    EXPECT_FALSE(a->CurTarget);
    EXPECT_EQ(a->State, State::TroopsMarch);

    k->transform().setPosition({5.99f, 0, 0});
    a->OnFindTargetUpdate();
    EXPECT_EQ(a->CurTarget.Get(), k);
    EXPECT_EQ(a->State, State::ReadyForFight);
    EXPECT_EQ(b->State, State::ReadyForFight);          // same kind: fights at once
    EXPECT_EQ(archer->State, State::TroopsMarch);       // another kind marches on
    EXPECT_FALSE(b->CurTarget);

    // The event switches a kind whatever its state.
    archer->State = State::StandInLine;
    EventBus::Broadcast(tolvane::UnitMsgType::ENEMY_TROOPS_MARCH_END, SoldierKindType::Archer);
    EXPECT_EQ(archer->State, State::ReadyForFight);
}

TEST_F(TargetingTest, MeleeInReachCostsAtLeastOneHitPointPerFrame) {
    // Equal attack and defence: no damage, yet one hit point per frame.
    SoldierController* e = Unit(Stats(true, 100, 10), {0, 0, 0}, &battle);
    SoldierController* k = Unit(Stats(false, 100, 0, 10), {1, 0, 0}, &battle, false);
    battle.Add(k);
    e->EnableSoldier();
    Step();
    EXPECT_TRUE(e->IsAttacking);
    EXPECT_EQ(e->CurTarget.Get(), k);
    EXPECT_EQ(k->stats().CurHp, 99);
    Step(9);
    EXPECT_EQ(k->stats().CurHp, 90);
    // A big hit per frame is scaled by the frame time: 120 × 1/60 = 2.
    SoldierStats ks = k->stats(), es = e->stats();
    ks.CurDef = 0;
    es.CurAtk = 120;
    k->SetStats(ks);
    e->SetStats(es);
    Step();
    EXPECT_EQ(k->stats().CurHp, 88);
    // The attacker turned to face its target.
    EXPECT_NEAR(e->transform().forward().x, 1, 1e-3f);
}

TEST_F(TargetingTest, AFlyingTargetKeepsTakingMeleeDamage) {
    SoldierController* e = Unit(Stats(true, 100, 11), {0, 0, 0}, &battle);
    SoldierController* k = Unit(Stats(false, 100), {1, 0, 0}, &battle, false);
    battle.Add(k);
    e->EnableSoldier();
    Step();
    ASSERT_EQ(e->CurTarget.Get(), k);
    StrikeJumpDefine s;
    s.MaxJumpHeight = 0.2f;
    s.MinJumpHeight = 0.1f;
    s.MoveSpeed = 0.1f;  // a slow flight that stays within reach
    k->StrikeJumpBegin({0.5f, 0, 0}, 0.1f, &s, false);
    const int before = k->stats().CurHp;
    Step();
    EXPECT_EQ(e->CurTarget.Get(), k);
    EXPECT_LT(k->stats().CurHp, before);
    // Its bar stays hidden while it flies.
    ASSERT_NE(k->hpBar(), nullptr);
    EXPECT_FALSE(k->hpBar()->hudObject()->activeSelf());
}

TEST_F(TargetingTest, PathToTheTargetIsRefreshedEveryHalfSecondOfRealTime) {
    SoldierController* e = Unit(Stats(true), {0, 0, 0}, &battle);
    SoldierController* k = Unit(Stats(false), {12, 0, 0}, &battle, false);
    battle.Add(k);
    e->EnableSoldier();
    Step();  // target chosen; the first refresh is due 0.5 s later
    ASSERT_EQ(e->CurTarget.Get(), k);
    EXPECT_FALSE(e->agent()->hasPath());
    Step(29);
    EXPECT_FALSE(e->agent()->hasPath());
    Step(2);
    EXPECT_TRUE(e->agent()->hasPath());
    EXPECT_NEAR(e->agent()->destination().x, 12, 0.3f);
    // The target moves; the agent follows at the next refresh only.
    k->transform().setPosition({12, 0, 8});
    Step(5);
    EXPECT_NEAR(e->agent()->destination().z, 0, 0.3f);
    Step(30);
    EXPECT_NEAR(e->agent()->destination().z, 8, 0.3f);
    EXPECT_FALSE(e->IsAttacking);
}

}  // namespace

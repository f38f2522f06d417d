// Damage, healing and stat changes of a unit: the rounding rules and their floors and ceilings.
#include "units/Hud.h"
#include "units/StageBonus.h"
#include "UnitTestSupport.h"

#include "data/RandomStageDefine.h"

using namespace engine;

namespace {

// Pins down how a unit changes its own numbers: damage, hit points, attack, defence, speed and
// scale. The tests build units from table values, change them through their own methods and read
// the result back from the stats, agent or transform. The stage bonus enters the hit points while
// a unit is being set up, so the stage and its table row are put in place before the unit is made.
class SoldierStatsTest : public fmtest::UnitTest {};

// Only a negative difference is lifted to 1: 5 against 9 gives -4 and so 1, while 10 against 10
// stays 0.
TEST_F(SoldierStatsTest, DamageIsAttackLessDefenceWithOneForNegative) {
    SoldierController* u = Unit(Stats(false), {0, 0, 0});
    struct Case {
        int atk, def, damage;
    } cases[] = {{10, 10, 0}, {5, 9, 1}, {12, 4, 8}, {0, 0, 0}};
    for (const Case& c : cases) {
        SoldierStats s = u->stats();
        s.CurAtk = c.atk;
        u->SetStats(s);
        EXPECT_EQ(u->GetDamage(c.def), c.damage) << c.atk << " vs " << c.def;
    }
}

// The loss is the ceiling of the amount but at least 1: 2.01 costs 3, and -5 costs 1, so a
// negative amount cannot heal.
TEST_F(SoldierStatsTest, ReduceHpTakesAtLeastOneAndRoundsUp) {
    struct Case {
        float val;
        int loss;
    } cases[] = {{0.2f, 1}, {2.01f, 3}, {0.0f, 1}, {-5.0f, 1}, {1.0f, 1}, {7.0f, 7}};
    SoldierController* u = Unit(Stats(false, 100), {0, 0, 0});
    for (const Case& c : cases) {
        const int before = u->stats().CurHp;
        u->ReduceHp(c.val);
        EXPECT_EQ(before - u->stats().CurHp, c.loss) << c.val;
    }
    // No lower bound, and ReduceHp never kills by itself.
    u->ReduceHp(500);
    // The cases above took 14 of the 100 points, so 86 less 500 leaves -414.
    EXPECT_LT(u->stats().CurHp, -300);
    EXPECT_FALSE(u->IsDead);
}

// The ceiling is taken of the signed amount before it is added or subtracted, so the two
// directions do not mirror each other: AddATK(-1.5f) takes 1 away, ReduceATK(1.5f) takes 2.
TEST_F(SoldierStatsTest, AttackAndDefenceChangeByTheCeilingOfTheAmount) {
    SoldierController* u = Unit(Stats(false, 100, 10, 10), {0, 0, 0});
    u->AddATK(-1.5f);  // ceiling(-1.5) = -1
    EXPECT_EQ(u->stats().CurAtk, 9);
    u->ReduceATK(1.5f);  // ceiling(1.5) = 2
    EXPECT_EQ(u->stats().CurAtk, 7);
    u->AddATK(2.5f);
    EXPECT_EQ(u->stats().CurAtk, 10);
    u->AddDef(0.1f);
    EXPECT_EQ(u->stats().CurDef, 11);
    u->ReduceDef(-0.9f);  // ceiling(-0.9) = 0
    EXPECT_EQ(u->stats().CurDef, 11);
}

TEST_F(SoldierStatsTest, HealingStaysWithinZeroAndMaxHp) {
    SoldierController* u = Unit(Stats(false, 100), {0, 0, 0});
    u->SetHp(130);  // above the table value, as with the stage bonus
    u->AddHp(1);
    EXPECT_EQ(u->stats().CurHp, 100);
    u->SetHp(-20);
    u->AddHp(5);
    // -20 + 5 is -15, raised to 0. Had SetHp itself stopped at 0, the result would be 5.
    EXPECT_EQ(u->stats().CurHp, 0);
    u->AddHp(40);
    EXPECT_EQ(u->stats().CurHp, 40);
}

TEST_F(SoldierStatsTest, SpeedChangesOnlyWhileTheAgentIsOn) {
    SoldierController* u = Unit(Stats(false), {0, 0, 0});
    // A change made while the agent is off is lost, not saved up: the same call after switching on
    // gives 4 + 2 = 6, not 8.
    u->agent()->setEnabled(false);
    u->AddMoveSpeed(2);
    EXPECT_FLOAT_EQ(u->stats().CurMoveSpeed, 4);
    EXPECT_FLOAT_EQ(u->agent()->speed, 4);
    u->agent()->setEnabled(true);
    u->AddMoveSpeed(2);
    EXPECT_FLOAT_EQ(u->stats().CurMoveSpeed, 6);
    EXPECT_FLOAT_EQ(u->agent()->speed, 6);
    u->ReduceMoveSpeed(1.5f);
    EXPECT_FLOAT_EQ(u->stats().CurMoveSpeed, 4.5f);
    SoldierController* still = Unit(Stats(false), {3, 0, 0}, nullptr, false);
    still->AddMoveSpeed(2);
    EXPECT_FLOAT_EQ(still->stats().CurMoveSpeed, 4);
}

TEST_F(SoldierStatsTest, BodyScaleGrowsAndReturnsToTheTableScale) {
    SoldierData d = Stats(false);
    d.originScale = 1.2f;
    SoldierController* u = Unit(d, {0, 0, 0});
    u->AddBodyScale(0.3f);
    u->AddBodyScale(0.3f);
    EXPECT_NEAR(u->transform().localScale().y, 1.6f, 1e-5f);
    u->ReduceBodyScale();
    EXPECT_EQ(u->transform().localScale(), Vector3(1.2f));
}

// With c = stage - 80, the extra is (ParamA * c)^2 + ParamB * c + ParamC, rounded up: 4.5 becomes
// 5 at stage 81, 13.25 becomes 14 at stage 82.
TEST_F(SoldierStatsTest, EnemiesGetExtraHitPointsFromStage81) {
    RandomStageDefine r;
    r.ID = 1;
    r.ParamA = 1.5f;
    r.ParamB = 2;
    r.ParamC = 0.25f;
    AddRow(DataManager::Instance().csvData.RandomStage, DataManager::Instance().csvData._RandomStageByID, r);

    battle.stage = 80;
    SoldierController* at80 = Unit(Stats(true, 100), {0, 0, 0}, &battle);
    EXPECT_EQ(at80->stats().CurHp, 100);

    battle.stage = 81;  // c = 1
    SoldierController* at81 = Unit(Stats(true, 100), {2, 0, 0}, &battle);
    EXPECT_EQ(at81->stats().CurHp, 100 + 5);  // ceiling(2.25 + 2 + 0.25) = 5
    // The bonus raises only the current hit points. Healing clamps to maxHp, which is why the
    // AddHp below takes 104 down to 100.
    EXPECT_EQ(at81->sData.maxHp, 100);
    SoldierController* knight = Unit(Stats(false, 100), {4, 0, 0}, &battle);
    EXPECT_EQ(knight->stats().CurHp, 100);

    EXPECT_EQ(StageBonus::Compute(1.5f, 2, 0.25f, 82), 14);  // 9 + 4 + 0.25, rounded up
    EXPECT_FALSE(StageBonus::ExtraHp(80).has_value());

    // Healing brings the raised hit points down to the table maximum; the bar shows full.
    at81->ReduceHp(1);
    ASSERT_NE(at81->hpBar(), nullptr);
    EXPECT_FLOAT_EQ(at81->hpBar()->Vertices()[1].x, -0.5f);
    at81->AddHp(1);
    EXPECT_EQ(at81->stats().CurHp, 100);
}

TEST_F(SoldierStatsTest, StageBonusNeedsTheRandomStageTable) {
    battle.stage = 90;
    // Stage 90 is past 80, but without a row to supply the parameters the unit simply starts at
    // its table value.
    SoldierController* u = Unit(Stats(true, 100), {0, 0, 0}, &battle);
    EXPECT_EQ(u->stats().CurHp, 100);
}

TEST_F(SoldierStatsTest, InitDataSetsSideStateTagAndClipNames) {
    SoldierData e = Stats(true);
    e.teamSkillID = 9;
    GameObject* go = GameObject::Create("E");
    go->transform().setPosition({1, 0, 2});
    auto* born = go->AddComponent<SoldierController>();
    // Set up by hand because the Unit helper makes units that are not born. The flag selects the
    // Born state and leaves the team skill unfinished; the last argument is the formation place,
    // separate from the position.
    born->InitData(e, &battle, true, {5, 0, 5});
    EXPECT_EQ(born->State, SoldierController::EnemyState::Born);
    EXPECT_FALSE(born->IsFinishTeamSkill);
    EXPECT_EQ(born->FormationPos, Vector3(5, 0, 5));
    EXPECT_EQ(go->tag(), "Enemy");
    EXPECT_EQ(born->animRun(), "Orc_run");
    EXPECT_EQ(born->animAtk(), "Orc_attack");
    EXPECT_EQ(born->animIdle(), "Orc_idle");
    EXPECT_EQ(born->animVictory(), "Orc_victory");
    ASSERT_NE(born->buffMgr(), nullptr);
    ASSERT_NE(born->skillMgr(), nullptr);
    ASSERT_NE(born->strikeMgr(), nullptr);

    SoldierController* notBorn = Unit(e, {3, 0, 4}, &battle);
    EXPECT_EQ(notBorn->State, SoldierController::EnemyState::ReadyForFight);
    EXPECT_TRUE(notBorn->IsFinishTeamSkill);
    EXPECT_EQ(notBorn->FormationPos, Vector3(3, 0, 4));

    SoldierController* k = Unit(Stats(false), {0, 0, 0});
    EXPECT_EQ(k->gameObject()->tag(), "Knight");
    EXPECT_EQ(k->State, SoldierController::EnemyState::ReadyForFight);
    EXPECT_EQ(k->agent()->stoppingDistance, 1.5f);

    // Born enemies wait; a not-born one waits for EnableSoldier.
    Step(30);
    EXPECT_EQ(born->State, SoldierController::EnemyState::Born);
    // Half a second on, it has not set off for its formation place at x = 5.
    EXPECT_EQ(go->transform().position().x, 1);
}

}  // namespace

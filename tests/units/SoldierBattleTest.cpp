// A unit's road through a battle: walking out of the castle, lining up, the team-skill hooks,
// marching, fighting to the last unit, death with its events, and victory.
#include "foundation/MsgType.h"
#include "units/BuffManager.h"
#include "units/SkillManager.h"
#include "units/Hud.h"
#include "UnitTestSupport.h"

using namespace engine;
using State = SoldierController::EnemyState;

namespace {

class SoldierBattleTest : public fmtest::UnitTest {
protected:
    struct Gold {
        std::vector<std::pair<Vector3, std::int32_t>> got;
        void On(Vector3 p, std::int32_t g) { got.emplace_back(p, g); }
    };
};

TEST_F(SoldierBattleTest, EnemyWalksOutLinesUpAndFacesThePlayer) {
    GameObject* go = GameObject::Create("Enemy");
    go->transform().setPosition({-20, 0, 0});
    go->AddComponent<NavMeshAgent>()->acceleration = 60;
    auto* e = go->AddComponent<SoldierController>();
    e->InitData(Stats(true), &battle, true, {-8, 0, 4});
    e->DisableSoldier();
    battle.Add(e);

    e->SetDismissPos(-10);
    EXPECT_EQ(e->dismissPos(), Vector3(-13, 0, 0));
    e->WalkingOutCastle();
    EXPECT_EQ(e->State, State::WalkingOut);
    EXPECT_FALSE(e->IsUpdate);
    EXPECT_FLOAT_EQ(e->agent()->speed, 10);
    EXPECT_EQ(e->agent()->stoppingDistance, 0);
    EXPECT_EQ(e->agent()->obstacleAvoidanceType, ObstacleAvoidanceType::NoObstacleAvoidance);

    bool dismissed = false;
    for (int i = 0; i < 600 && e->State != State::StandInLine; ++i) {
        Step();
        dismissed = dismissed || e->State == State::Dismiss;
    }
    EXPECT_TRUE(dismissed);
    ASSERT_EQ(e->State, State::StandInLine);
    EXPECT_LT(glm::distance(go->transform().position(), Vector3(-8, 0, 4)), 0.55f);
    EXPECT_TRUE(e->agent()->isStopped);
    EXPECT_FLOAT_EQ(e->agent()->speed, 4);  // back to its own speed
    EXPECT_NEAR(go->transform().forward().x, 1, 1e-4f);
    EXPECT_FALSE(e->agent()->updateRotation);

    // Hurt while standing in line: it does not die until it is switched on.
    e->SetHp(0);
    Step(5);
    EXPECT_FALSE(e->IsDead);

    // No team skill: straight to fighting; the march stays off since there is no enemy in sight.
    e->SetHp(100);
    e->LaunchTeamSkill();
    EXPECT_EQ(e->State, State::ReadyForFight);
    EXPECT_TRUE(e->IsFinishTeamSkill);
    e->EnableSoldier();
    EXPECT_TRUE(e->IsUpdate);
    EXPECT_TRUE(e->agent()->updateRotation);
    EXPECT_EQ(e->agent()->obstacleAvoidanceType, ObstacleAvoidanceType::MedQualityObstacleAvoidance);
}

TEST_F(SoldierBattleTest, TeamSkillEndLeadsToTheMarchAndSightEndsIt) {
    SoldierData d = Stats(true);
    d.teamSkillID = 42;
    SoldierController* e = Unit(d, {-10, 0, 0}, &battle);
    e->DisableSoldier();
    e->LaunchTeamSkill();
    EXPECT_EQ(e->State, State::LaunchTeamSkill);
    EXPECT_FALSE(e->IsFinishTeamSkill);
    e->SkillFinished(7);  // another skill: the state stays, the unit is switched on nowhere
    EXPECT_EQ(e->State, State::LaunchTeamSkill);
    e->SkillFinished(42);
    EXPECT_EQ(e->State, State::TroopsMarch);
    EXPECT_TRUE(e->IsFinishTeamSkill);
    EXPECT_TRUE(e->IsUpdate);
    EXPECT_EQ(e->GetForwardPos(), Vector3(10, 0, 0));  // x of the first player cell
    EXPECT_EQ(e->GetEndLinePos(), Vector3(20, 0, 0));
    Step();
    EXPECT_TRUE(e->agent()->hasPath());

    SoldierController* k = Unit(Stats(false), {-2, 0, 0}, &battle, false);
    battle.Add(k);
    for (int i = 0; i < 120 && e->State == State::TroopsMarch; ++i) Step();
    EXPECT_EQ(e->State, State::ReadyForFight);
    EXPECT_EQ(e->CurTarget.Get(), k);
    EXPECT_LT(glm::distance(e->position(), k->position()), 6.0f);
}

TEST_F(SoldierBattleTest, TwoArmiesFightToTheLastUnit) {
    Gold gold;
    EventBus::AddListener(tolvane::MsgType::KILL_ENEMY_GOLD, &gold, &Gold::On);
    std::vector<SoldierController*> all;
    for (int i = 0; i < 3; ++i) {
        SoldierController* k = Unit(Stats(false, 60, 30, 5), {6, 0, -3.0f + 3.0f * i}, &battle);
        SoldierController* e = Unit(Stats(true, 40, 20, 2), {-6, 0, -3.0f + 3.0f * i}, &battle);
        battle.Add(k);
        battle.Add(e);
        all.push_back(k);
        all.push_back(e);
    }
    std::vector<Ref<SoldierController>> refs(all.begin(), all.end());
    for (SoldierController* u : all) u->EnableSoldier();

    // Everyone walks towards its target and strikes it.
    std::vector<bool> attacked(all.size(), false);
    for (int f = 0; f < 60 * 30 && !battle.knights.empty() && !battle.enemies.empty(); ++f) {
        Step();
        for (size_t i = 0; i < refs.size(); ++i)
            if (SoldierController* u = refs[i].Get()) attacked[i] = attacked[i] || u->IsAttacking;
    }
    EXPECT_TRUE(battle.enemies.empty());  // the stronger side wins
    EXPECT_FALSE(battle.knights.empty());
    for (size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(attacked[i]) << "unit " << i << " never reached its target";

    // Each dead unit took itself off its list once, dead, with its gold; enemies announced it.
    int deadEnemies = 0;
    for (const auto& r : battle.removed) {
        EXPECT_TRUE(r.wasDead);
        if (r.gold == 7) ++deadEnemies;
    }
    EXPECT_EQ(deadEnemies, 3);
    EXPECT_EQ(gold.got.size(), 3u);
    for (const auto& g : gold.got) EXPECT_EQ(g.second, 7);
    Step();
    int gone = 0;
    for (const auto& r : refs) gone += r ? 0 : 1;
    EXPECT_EQ(static_cast<size_t>(gone), battle.removed.size());

    // Victory: the survivors stop and cheer.
    for (SoldierController* k : battle.knights) {
        k->PlayVictoryAction();
        EXPECT_EQ(k->skillMgr()->soldier(), nullptr);
    }
    EventBus::RemoveListener(tolvane::MsgType::KILL_ENEMY_GOLD, &gold, &Gold::On);
}

TEST_F(SoldierBattleTest, DeathRunsTheRestOfItsFrameAndRemovesTheObjectAtItsEnd) {
    SoldierController* k = Unit(Stats(false, 100), {0, 0, 0}, &battle);
    SoldierController* e = Unit(Stats(true, 100), {1, 0, 0}, &battle);
    battle.Add(k);
    battle.Add(e);
    k->EnableSoldier();
    Ref<SoldierController> ref = k;
    k->SetHp(0);
    const int enemyHp = e->stats().CurHp;
    Step();
    EXPECT_FALSE(ref);  // gone at the end of the frame
    ASSERT_EQ(battle.removed.size(), 1u);
    EXPECT_EQ(battle.removed[0].unit, k);
    EXPECT_EQ(e->stats().CurHp, enemyHp - 1);  // its last blow still landed
}

TEST_F(SoldierBattleTest, UnitsWithoutABattleDoNothingByThemselves) {
    SoldierController* u = Unit(Stats(true), {0, 0, 0});
    u->EnableSoldier();
    u->SetHp(0);
    Step(10);
    EXPECT_FALSE(u->IsDead);
    EXPECT_EQ(u->GetForwardPos().x, 0);
    EXPECT_EQ(u->GetTeamSkillBulletPos(), Vector3(0, 0, 0));
}

TEST_F(SoldierBattleTest, EveryWayOutOfTheBattleTakesAUnitOffItsListOnce) {
    SoldierController* killed = Unit(Stats(true, 10), {0, 0, 0}, &battle);
    SoldierController* destroyed = Unit(Stats(true), {2, 0, 0}, &battle);
    SoldierController* knight = Unit(Stats(false), {4, 0, 0}, &battle);
    SoldierController* released = Unit(Stats(false), {6, 0, 0}, &battle);
    for (SoldierController* u : {killed, destroyed, knight, released}) {
        battle.Add(u);
        battle.Add(u);  // joining twice lists it once
    }
    ASSERT_EQ(battle.enemies.size(), 2u);
    ASSERT_EQ(battle.knights.size(), 2u);

    killed->SoldierDead();  // death, then its object goes at the end of the frame
    GameObject::Destroy(destroyed->gameObject());  // gone without dying
    knight->LeaveBattle(0);
    knight->LeaveBattle(0);
    released->BattleReleased();  // the battle ended first: the unit never calls it again
    GameObject::Destroy(released->gameObject());
    Step();

    ASSERT_EQ(battle.removed.size(), 3u);
    EXPECT_EQ(battle.removed[0].unit, killed);
    EXPECT_EQ(battle.removed[0].gold, 7);
    EXPECT_TRUE(battle.removed[0].wasDead);
    EXPECT_EQ(battle.removed[1].unit, knight);
    EXPECT_EQ(battle.removed[2].unit, destroyed);
    EXPECT_FALSE(battle.removed[2].wasDead);
    EXPECT_TRUE(battle.enemies.empty());
    EXPECT_EQ(battle.knights, std::vector<SoldierController*>{released}) << "a released unit is the battle's to forget";
}

}  // namespace

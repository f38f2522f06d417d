// The unit kinds: the cavalry's target choice and three-phase charge, archers hurting at range
// while their arrows fly, and a unit without avoidance going straight through a standing crowd.
#include "platform/Time.h"
#include "units/ArcherSoldierController.h"
#include "units/Arrow.h"
#include "units/HorseSoldierController.h"
#include "units/SkillManager.h"
#include "UnitTestSupport.h"

using namespace engine;
using Phase = HorseSoldierController::AtkTargetDirect;

namespace {

// Plays out short fights and runs to check what sets the special units apart. Kind builds cavalry
// and archers with an agent and enters them in the battle; the plain units they face come from
// Unit, and the test enters those itself. After EnableSoldier the units choose targets and act on
// their own as frames pass, while the tests sample phase, position, hit points and arrows.
class UnitKindsTest : public fmtest::UnitTest {
protected:
    // The agent goes on before the controller, so it is already there when InitData runs. The unit
    // joins the battle here, so callers do not add it again.
    template <class T>
    T* Kind(const SoldierData& d, const Vector3& at) {
        GameObject* go = GameObject::Create("Unit");
        go->transform().setPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->radius = 0.4f;
        a->acceleration = 60;
        auto* u = go->AddComponent<T>();
        u->InitData(d, &battle, false, Vector3(0));
        battle.Add(u);
        return u;
    }
    // The large default for hit points keeps units alive through a whole test: melee that costs 1
    // a frame takes only 600 in ten seconds.
    SoldierData Of(bool enemy, SoldierKindType kind, std::int32_t hp = 100000) {
        SoldierData d = Stats(enemy, hp, 10, 0, 1.5f);
        d.kind = kind;
        return d;
    }
    void AddCharge() {
        ArmySkillDefine c;
        c.ID = 701;
        c.SkillDuring = 2;
        c.CoolTime = 6;
        c.StopSkillType = 1;
        c.Movable = 1;
        c.MoveSpeed = 9;
        AddRow(DataManager::Instance().csvData.ArmySkill, DataManager::Instance().csvData._ArmySkillByID, c);
    }
};

TEST_F(UnitKindsTest, CavalryHuntsTheFarthestRangedUnitThenInfantryAndNeverGoesBack) {
    SoldierData horse = Of(true, SoldierKindType::Cavalry);
    auto* h = Kind<HorseSoldierController>(horse, {-20, 0, 0});
    SoldierController* nearArcher = Unit(Of(false, SoldierKindType::Archer), {0, 0, 0}, &battle);
    SoldierController* farArcher = Unit(Of(false, SoldierKindType::Archer), {10, 0, 0}, &battle);
    SoldierController* inf[3];
    // The Spearman at x = 17 is the farthest of the three from the cavalry at x = -20. Its being
    // chosen below shows that spearmen count in the infantry group.
    for (int i = 0; i < 3; ++i) inf[i] = Unit(Of(false, i == 2 ? SoldierKindType::Spearman : SoldierKindType::Infantry), {5.0f + 6.0f * i, 0, 8}, &battle);
    for (SoldierController* u : {nearArcher, farArcher, inf[0], inf[1], inf[2]}) battle.Add(u);

    std::int32_t n = 0;
    // n returns how many units matched, here both archers; the one 30 away wins over the one 20
    // away.
    EXPECT_EQ(h->FindFarTargetByKind(battle.knights, HorseSoldierController::mArrowKindFilters, n), farArcher);
    EXPECT_EQ(n, 2);
    h->OnFindTargetUpdate();
    EXPECT_EQ(h->CurTarget.Get(), farArcher);

    for (SoldierController* a : {nearArcher, farArcher}) a->IsDead = true;
    h->ClearTarget();
    h->OnFindTargetUpdate();
    EXPECT_EQ(h->CurTarget.Get(), inf[2]) << "the farthest of the infantry group";
    nearArcher->IsDead = false;  // a ranged unit shows up again
    h->ClearTarget();
    h->OnFindTargetUpdate();
    EXPECT_NE(h->CurTarget.Get(), nearArcher) << "a group found empty is given up for good";
}

TEST_F(UnitKindsTest, CavalryChargesThroughItsTargetInThreePhasesThenFightsAsBefore) {
    AddCharge();
    SoldierData horse = Of(true, SoldierKindType::Cavalry);
    horse.skillID = 701;
    horse.moveSpeed = 5;
    auto* h = Kind<HorseSoldierController>(horse, {-15, 0, 0});
    SoldierController* foe = Unit(Of(false, SoldierKindType::Infantry), {5, 0, 0}, &battle, false);
    battle.Add(foe);
    h->EnableSoldier();
    Step();
    ASSERT_EQ(h->CurTarget.Get(), foe);
    ASSERT_TRUE(h->rushing()) << "the charge skill started";
    EXPECT_GE(h->chargeRadius(), 10);
    EXPECT_LE(h->chargeRadius(), 15);

    // Only changes of phase are appended, so a fourth entry means one full charge: from before
    // through middle and after, and back again.
    std::vector<Phase> seen{h->phase()};
    bool avoidanceOffWhileCharging = true;
    float farthest = -100;
    for (int f = 0; f < 60 * 10 && seen.size() < 4; ++f) {
        Step();
        if (h->phase() != seen.back()) seen.push_back(h->phase());
        // Tested after the append, so the frame that returns to before is left out: avoidance is
        // back on by then, as the check after the loop shows.
        if (seen.size() < 4 && h->agent()->obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) avoidanceOffWhileCharging = false;
        farthest = std::max(farthest, h->position().x);
    }
    ASSERT_EQ(seen, (std::vector<Phase>{Phase::before, Phase::middle, Phase::after, Phase::before}));
    EXPECT_TRUE(avoidanceOffWhileCharging);
    EXPECT_LT(foe->stats().CurHp, foe->sData.maxHp) << "melee damage while passing through";
    EXPECT_GT(farthest, 5 + 5.0f) << "it ran on well beyond its target";
    EXPECT_EQ(h->agent()->obstacleAvoidanceType, ObstacleAvoidanceType::HighQualityObstacleAvoidance);
    Step();
    EXPECT_FALSE(h->skillMgr()->IsLaunchingSkill()) << "the charge skill was stopped";
    EXPECT_FLOAT_EQ(h->agent()->speed, h->stats().CurMoveSpeed);

    // A charge the skill manager refuses (no skill) is ordinary melee in the middle phase.
    auto* plain = Kind<HorseSoldierController>(Of(true, SoldierKindType::Cavalry), {-15, 0, 6});
    SoldierController* foe2 = Unit(Of(false, SoldierKindType::Infantry), {-5, 0, 6}, &battle, false);
    // Replaces the whole list. Cavalry takes the farthest of a group, so the first foe, about 21
    // away against 10, would otherwise be chosen instead of foe2.
    battle.knights = {foe2};
    plain->EnableSoldier();
    StepSeconds(6);
    EXPECT_FALSE(plain->rushing());
    EXPECT_EQ(plain->phase(), Phase::middle);
    EXPECT_TRUE(plain->IsAttacking);
    EXPECT_LT(glm::distance(plain->position(), foe2->position()), 2.0f) << "it stays on its target";
}

TEST_F(UnitKindsTest, ArcherHurtsAtRangeWhileItsArrowsFly) {
    SoldierData d = Of(false, SoldierKindType::Archer, 100);
    d.attackRange = 8;
    d.attackSpeed = 1.5f;
    d.arrowFlyHeight = 4;
    auto* archer = Kind<ArcherSoldierController>(d, {8, 0, 0});
    // The two stand 7 apart, inside the range of 8, and the foe has no agent to come closer, so
    // the archer has no need to move.
    SoldierController* foe = Unit(Of(true, SoldierKindType::Infantry, 100000), {1, 0, 0}, &battle, false);
    battle.Add(foe);
    archer->EnableSoldier();
    int shots = 0, hurtWhileFlying = 0;
    std::vector<int> before;
    for (int f = 0; f < 60 * 4; ++f) {
        const std::int32_t hp = foe->stats().CurHp;
        Step();
        int flying = 0;
        // A template carrying an Arrow component is not a shot in the air and would spoil the
        // count.
        for (const auto& o : World::Objects())
            if (o && !o->IsTemplate() && o->GetComponent<Arrow>()) ++flying;
        if (flying > 0 && foe->stats().CurHp < hp) ++hurtWhileFlying;
        // lastShot keeps its value between shots, so it is turned into a frame number and compared
        // with the last one noted; each shot then counts once. Zero means none yet.
        if (archer->lastShot() > 0 && (before.empty() || before.back() != static_cast<int>(archer->lastShot() * 60))) {
            before.push_back(static_cast<int>(archer->lastShot() * 60));
            ++shots;
        }
    }
    EXPECT_GT(glm::distance(archer->position(), foe->position()), 6) << "it fights from afar";
    EXPECT_GT(hurtWhileFlying, 0);
    EXPECT_EQ(foe->stats().CurHp < 100000, true);
    EXPECT_EQ(shots, 3) << "start, then one arrow every 1.5 s in 4 s";
}

TEST_F(UnitKindsTest, AUnitWithoutAvoidanceIsNotPushedAsideByAStandingCrowd) {
    auto agent = [](const Vector3& at, ObstacleAvoidanceType t) {
        GameObject* go = GameObject::Create("Agent");
        go->transform().setPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->radius = 0.45f;
        a->speed = 8;
        a->acceleration = 60;
        a->obstacleAvoidanceType = t;
        return a;
    };
    // Neighbours are 0.8 apart in z but each agent is 0.9 wide, so the rows leave no gap to slip
    // through.
    for (int z = -3; z <= 3; ++z)
        for (int x = 0; x < 3; ++x) agent({static_cast<float>(x), 0, 0.8f * static_cast<float>(z)}, ObstacleAvoidanceType::MedQualityObstacleAvoidance);
    NavMeshAgent* charger = agent({-12, 0, 0.1f}, ObstacleAvoidanceType::NoObstacleAvoidance);
    Step();
    charger->SetDestination({14, 0, 0.1f});
    float sideways = 0;
    // The 25 units to x = 13 take a little over 3 s at speed 8, so the 6 s limit matters only if
    // the charger is held up.
    for (int f = 0; f < 60 * 6 && charger->transform().position().x < 13; ++f) {
        Step();
        sideways = std::max(sideways, std::abs(charger->transform().position().z - 0.1f));
    }
    // Both checks are needed: a charger stopped dead by the crowd would not drift sideways either.
    EXPECT_GT(charger->transform().position().x, 12) << "it went through";
    EXPECT_LT(sideways, 0.15f) << "and was not pushed aside";
}

}  // namespace

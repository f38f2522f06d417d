// Stage 80 played headless on the shipped scene, tables and prefabs: its enemies cast team skills,
// both sides cast their ordinary skills, projectiles fly, area blows hurt, buff and throw units,
// and the battle ends.
#include "support/BattleSceneTest.h"
#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "platform/EventBus.h"
#include "platform/Engine.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "units/AttackAreaParam.h"
#include "units/BuffManager.h"
#include "units/SkillBullet.h"
#include "units/SkillManager.h"
#include "units/SoldierController.h"
#include "units/StrikeJumpManager.h"

#include <fmt/format.h>

#include <cstdio>
#include <map>
#include <set>

using engine::EventBus;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using tolvane::MsgType;

namespace {

// Tallies what the battle broadcasts while a test steps it: area blows by shape, the same blows by
// the side they are aimed at, and battle ends. Each area handler adds one to its shape and passes
// the blow to Count, so circles + sectors + rects equals hostile + friendly.
struct BattleLog {
    int circles = 0, sectors = 0, rects = 0, hostile = 0, friendly = 0, ended = 0;
    void Circle(Vector3, float, AttackAreaParam p) { ++circles, Count(p); }
    void Sector(Vector3, Vector2, AttackAreaParam p) { ++sectors, Count(p); }
    void Rect(Vector3, Vector2, AttackAreaParam p) { ++rects, Count(p); }
    void Count(const AttackAreaParam& p) { (p.IsBuffForEnemy ? hostile : friendly)++; }
    void End(int32_t) { ++ended; }
};

class SkillBattleTest : public fmtest::BattleSceneTest {
protected:
    void SetUp() override {
        // The base fixture comes up first, then the listeners are bound to log_ by address. Win
        // and lose share one handler, so ended says that a battle finished, not who won.
        BattleSceneTest::SetUp();
        mEvents.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, &log_, &BattleLog::Circle);
        mEvents.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_SECTOR, &log_, &BattleLog::Sector);
        mEvents.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_RECTANGLE, &log_, &BattleLog::Rect);
        mEvents.Listen(MsgType::BATTLE_WIN, &log_, &BattleLog::End);
        mEvents.Listen(MsgType::BATTLE_LOSE, &log_, &BattleLog::End);
    }
    void TearDown() override {
        // The listeners go before the base fixture is torn down, so nothing broadcast during
        // teardown reaches log_.
        mEvents.Clear();
        BattleSceneTest::TearDown();
    }
    BattleLog log_;
    // Declared after log_ and therefore destroyed before it; the subscriptions hold log_'s address
    // and must not outlive it.
    engine::EventSubscriptions mEvents;
};

TEST_F(SkillBattleTest, StageEightyCastsShootsBuffsThrowsAndEnds) {
    auto& player = SaveManager::Instance().playerConfig;
    // One below the stage that is played: 79 gives stage 80, as 39 gives stage 40 further down.
    player.curLevelID = 79;
    const auto& tables = DataManager::Instance().csvData;
    // The top level of every family, in the front rows.
    const int64_t squads[] = {8, 16, 24, 32, 40, 48, 56, 8, 16, 40};
    // The bound must match the length of squads. Each squad is added at the full ArmyNum of its
    // table row.
    for (int i = 0; i < 10; ++i) player.AddArmy(i, squads[i], tables.GetKnightArmyByID(squads[i])->ArmyNum);
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    BattleController* b = LoadBattle("Battle_Snow");
    ASSERT_TRUE(b);
    ASSERT_FALSE(b->GetEnemyArmy().empty());
    EventBus::Broadcast(MsgType::BEGIN_BATTLE);

    // What each unit was doing on the step before. A unit met for the first time reads as false,
    // and the keys are only compared, so an entry may outlast its unit.
    std::map<const SoldierController*, bool> casting, flying;
    std::set<int64_t> castSkills;
    int casts = 0, throws = 0, teamCasts = 0, maxBullets = 0, buffed = 0;
    // At most 14400 steps, 240 s of play at 60 steps a second; the first end message stops the
    // loop.
    for (int f = 0; f < 60 * 240 && log_.ended == 0; ++f) {
        Step();
        int bullets = 0;
        // Templates are skipped because a bullet prefab would otherwise count as a projectile in
        // flight.
        for (const auto& o : engine::World::Objects())
            if (o && !o->IsTemplate() && o->GetComponent<SkillBullet>()) ++bullets;
        maxBullets = std::max(maxBullets, bullets);
        for (auto* list : {&b->GetEnemyArmy(), &b->GetKnightArmy()}) {
            for (SoldierController* u : *list) {
                const bool c = u->skillMgr() && u->skillMgr()->IsLaunchingSkill();
                // Only the change from not casting to casting counts: a skill that runs for 30
                // steps is one cast. Two casts with no idle step between them also read as one.
                if (c && !casting[u]) {
                    ++casts;
                    castSkills.insert(u->skillMgr()->skillData()->ID);
                    // The state is read on the first step of the cast only, so team casts are a
                    // subset of casts.
                    if (u->State == SoldierController::EnemyState::LaunchTeamSkill) ++teamCasts;
                }
                casting[u] = c;
                const bool fl = u->strikeMgr() && u->strikeMgr()->IsStrikJump();
                if (fl && !flying[u]) ++throws;
                flying[u] = fl;
                // Adds one per buffed unit per step, however many buffs it has: two buffed units
                // over 10 steps add 20.
                if (u->buffMgr() && !u->buffMgr()->Buffs().empty()) ++buffed;
            }
        }
    }
    std::printf("stage 80: %d casts of %zu skills (%d team casts), %d projectiles in flight at most, areas: %d circles %d sectors %d "
                "rectangles (%d hostile, %d friendly), %d knock-backs, %d unit-frames buffed, ended after %.1f s\n",
                casts, castSkills.size(), teamCasts, maxBullets, log_.circles, log_.sectors, log_.rects, log_.hostile, log_.friendly, throws,
                buffed, engine::Time::time());
    std::printf("knights left %zu, enemies left %zu\n", b->GetKnightArmy().size(), b->GetEnemyArmy().size());
    // 0 means that the time ran out, 2 that two end messages came within the same step.
    EXPECT_EQ(log_.ended, 1) << "the battle ended";
    EXPECT_GT(teamCasts, 0) << "the enemies cast their team skills";
    EXPECT_GT(castSkills.size(), 4u);
    EXPECT_GT(maxBullets, 4);
    EXPECT_GT(log_.hostile, 10);
    EXPECT_GT(log_.sectors + log_.rects, 0);
    EXPECT_GT(throws, 0) << "knock-backs";
    EXPECT_GT(buffed, 0);
}

// Every bullet row of the shipped table comes down on its aim point or beyond it, seen from the
// shooter, whichever side shoots (a row's drop offset is along the line of fire), and an area blow
// still reaches back to its aim.
TEST_F(SkillBattleTest, EveryShippedBulletLandsAtOrBeyondItsAimForBothSides) {
    const auto& rows = DataManager::Instance().csvData.Bullet;
    // With an empty table the loops below would check nothing and still pass.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        for (const bool enemy : {true, false}) {
            const Vector3 ahead = SkillBullet::LineOfFire(enemy);
            const Vector3 aim = ahead * 8.0f;
            GameObject* go = GameObject::Create("Shot");
            auto* shot = go->AddComponent<SkillBullet>();
            shot->FlyToPoint(aim, *row, 1, 1, nullptr, enemy, Vector3(0));
            // The signed distance past the aim along the line of fire, in world units as long as
            // ahead has unit length. A shot ending 9.5 ahead gives 1.5, one ending 7.7 ahead gives
            // -0.3; sideways scatter drops out. It is read straight after FlyToPoint, before any
            // step moves the shot.
            const float beyond = glm::dot(shot->endPos() - aim, ahead);
            // A shot may fall short by its random scatter and no more: a radius of 0.5 allows down
            // to -0.5, plus a little for rounding.
            EXPECT_GE(beyond, -row->DropPointRandomRadius - 1e-4f) << "bullet " << row->ID << (enemy ? " (enemy)" : " (player)");
            // For these bullets BulletParam is the blow's radius, so a greater overshoot would
            // leave the aim point outside the blow.
            if (row->BulletType == static_cast<int32_t>(SkillBullet::BulletType::Boom)) {
                EXPECT_LE(beyond, row->BulletParam + 1e-4f) << "bullet " << row->ID << " overshoots its aim";
            }
            GameObject::Destroy(go);
        }
    }
    Step();
}

// Practice battles of stage 40, one family of the player's area shooters at a time: each one's
// blows come down among the enemy and hurt some of them.
TEST_F(SkillBattleTest, EveryAreaShotOfThePlayerHurtsEnemiesAtStageForty) {
    struct Case {
        int64_t unit, bullet;
    } cases[] = {{12, 2}, {28, 3}, {32, 3}, {36, 4}, {40, 5}};  // arrow rain, boulders, fireball, meteor
    const auto& tables = DataManager::Instance().csvData;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("unit {}, bullet {}", c.unit, c.bullet));
        auto& player = SaveManager::Instance().playerConfig;
        // Starts every case from a fresh configuration, so that the squads of the case before do
        // not fight in this one.
        player = PlayerConfig::Defaults();
        player.curLevelID = 39;
        for (int i = 0; i < 10; ++i) {
            player.UnlockArmyCell(i);
            player.AddArmy(i, c.unit, tables.GetKnightArmyByID(c.unit)->ArmyNum);
        }
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        const float radius = tables.GetBulletByID(c.bullet)->BulletParam;
        BattleController* b = nullptr;
        int blows = 0, victims = 0;
        // Lives for one case only. It is declared after the counters and b, which its listener
        // captures by reference, so it is destroyed before them, also when an ASSERT leaves the
        // loop early.
        engine::EventSubscriptions watch;
        watch.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, [&](Vector3 centre, float r, AttackAreaParam p) {
            // Drops enemy blows, circles of another size and anything sent while LoadBattle is
            // still running, when b is null. The blow is recognised by its radius alone, compared
            // exactly with the table value.
            if (p.IsEnemy || r != radius || !b) return;
            ++blows;
            // Counts living enemies standing within the radius on the ground plane, height
            // ignored. An enemy caught by two blows counts twice, so 3 in one and 2 in the next
            // reach the 5 needed.
            for (SoldierController* e : b->GetEnemyArmy())
                if (!e->IsDead && glm::distance(Vector2(centre.x, centre.z), Vector2(e->position().x, e->position().z)) <= r) ++victims;
        });
        b = LoadBattle("Battle_Grass");
        // Taken for each case, so that the time printed covers this battle alone.
        const float start = engine::Time::time();
        ASSERT_TRUE(b);
        EventBus::Broadcast(MsgType::BEGIN_BATTLE);
        for (int f = 0; f < 60 * 90 && victims < 5 && b->endFlag() == BattleController::BattleEnd::None; ++f) Step();
        std::printf("unit %lld: %d blows of bullet %lld, %d enemies in them after %.1f s\n", static_cast<long long>(c.unit), blows,
                    static_cast<long long>(c.bullet), victims, engine::Time::time() - start);
        EXPECT_GT(blows, 0);
        EXPECT_GE(victims, 5);
    }
}

}  // namespace

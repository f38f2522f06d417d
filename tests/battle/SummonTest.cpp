// Summoned monsters on a shipped battle scene: where they appear, the summoner they die with (also
// two summoners in one frame), one monster shared by several summoners, and their life time.
#include "support/BattleSceneTest.h"
#include "data/CallMonsterDefine.h"
#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "units/MonsterController.h"
#include "units/SoldierController.h"
#include "units/BattleClock.h"

using engine::EventBus;
using engine::GameObject;
using engine::Vector3;
using tolvane::MsgType;

namespace {

// Loads a stage with a large enemy army and lets its units summon and die on demand. A test
// summons by broadcasting the request, reads the outcome from the battle's own monster and enemy
// lists, and kills summoners directly, so most effects can be checked without a step in between.
// Those lists change as units die, so tests copy them before killing.
class SummonTest : public fmtest::BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        SaveManager::Instance().playerConfig.curLevelID = 79;  // stage 80: a large enemy army
        battle = LoadBattle("Battle_Snow");
        ASSERT_TRUE(battle);
        // The shared monster test takes four summoners. A failed ASSERT here keeps the test body
        // from running, so the tests may index the army's first units.
        ASSERT_GE(battle->GetEnemyArmy().size(), 4u);
    }
    void Summon(SoldierController* father, int64_t monster) {
        // Sends the monster's table id, the summoner's instance id, its data and its place.
        // Nothing is returned: the result shows in Monsters().
        EventBus::Broadcast(tolvane::UnitMsgType::CALL_MONSTER, monster, static_cast<int32_t>(father->GetInstanceID()), father->sData, father->position());
    }
    static void Kill(SoldierController* u) {
        // Hit points go to zero first, then the death is run at once instead of waiting for a
        // step.
        u->SetHp(0);
        u->SoldierDead();
    }
    const std::vector<MonsterController*>& Monsters() const { return battle->monsters(); }
    BattleController* battle = nullptr;
};

TEST_F(SummonTest, WolvesAppearByTheirSummonerAndAllGoWhenItDies) {
    SoldierController* father = battle->GetEnemyArmy()[0];
    const size_t enemies = battle->GetEnemyArmy().size();
    Summon(father, 1);
    // auto makes a copy here, so the three wolves stay listed when a later summons adds to the
    // battle's list.
    const auto wolves = Monsters();
    ASSERT_EQ(wolves.size(), 3u) << "CallCount 3";
    const auto* rec = DataManager::Instance().csvData.GetCallMonsterByID(1);
    for (MonsterController* w : wolves) {
        const Vector3 d = w->position() - (father->position() + Vector3(rec->CallOffsetPos[0], rec->CallOffsetPos[1], rec->CallOffsetPos[2]));
        // Each axis is checked by itself, so the monsters may stand anywhere in a square of
        // half-width CallRadius around the offset point.
        EXPECT_LE(std::abs(d.x), rec->CallRadius + 1e-3f);
        EXPECT_LE(std::abs(d.z), rec->CallRadius + 1e-3f);
        EXPECT_TRUE(w->IsEnemy()) << "on the summoner's side";
        // FatherID holds the summoner's soldierID, which several units can share, not its instance
        // id.
        EXPECT_EQ(w->FatherID(), father->sData.soldierID);
        EXPECT_FALSE(w->IsUpdate) << "summoned before the fight, it waits for it";
    }
    EXPECT_EQ(battle->GetEnemyArmy().size(), enemies + 3);
    EventBus::Broadcast(MsgType::CAMERA_ARRIVED);  // the fight begins
    for (MonsterController* w : wolves) EXPECT_TRUE(w->IsUpdate);
    Summon(father, 2);
    ASSERT_EQ(Monsters().size(), 4u);
    EXPECT_TRUE(Monsters().back()->IsUpdate) << "summoned in the fight, it thinks from its first frame";
    const std::vector<MonsterController*> all = Monsters();
    Step();
    // A Ref turns false once its object is destroyed, which the last check relies on; the plain
    // pointers in all would dangle by then.
    std::vector<engine::Ref<MonsterController>> refs(all.begin(), all.end());
    Kill(father);
    // Emptied within Kill itself; the monsters are dead but their objects still exist.
    EXPECT_TRUE(Monsters().empty());
    for (auto& r : refs) EXPECT_TRUE(r && r->IsDead);
    // With 10 enemies at the start, 3 + 1 monsters make 14, and the five deaths leave 9.
    EXPECT_EQ(battle->GetEnemyArmy().size(), enemies - 1) << "the summoner and its four monsters are gone";
    StepSeconds(0.6f);
    for (auto& r : refs) EXPECT_FALSE(r) << "gone half a second after their going clip";
}

TEST_F(SummonTest, TwoSummonersDyingInOneFrameTakeAllTheirMonsters) {
    SoldierController* a = battle->GetEnemyArmy()[0];
    SoldierController* b = battle->GetEnemyArmy()[1];
    Summon(a, 1);
    Summon(b, 1);
    Summon(b, 2);
    // 3 for the first summoner, 3 + 1 for the second.
    ASSERT_EQ(Monsters().size(), 7u);
    const std::vector<MonsterController*> all = Monsters();
    std::vector<engine::Ref<MonsterController>> refs(all.begin(), all.end());
    Kill(a);
    Kill(b);
    Kill(b);  // a second death changes nothing
    EXPECT_TRUE(Monsters().empty());
    // No step has run since the kills, so the objects are still there and the refs can be read.
    for (auto& r : refs) EXPECT_TRUE(r->IsDead);
    for (SoldierController* u : battle->GetEnemyArmy()) EXPECT_FALSE(u->IsDead) << "no dead unit left on the list";
}

TEST_F(SummonTest, ASharedMonsterLivesUntilItsLastSummonerDiesAndShootsMoreForMore) {
    // A copy, so the shipped row keeps its values; the changed one is entered under an id of its
    // own.
    CallMonsterDefine shared = *DataManager::Instance().csvData.GetCallMonsterByID(2);
    shared.ID = 9;
    shared.CallType = 1;
    shared.CallCount = 1;
    auto& t = DataManager::Instance().csvData;
    t._CallMonsterByID[9] = std::make_shared<CallMonsterDefine>(shared);
    ASSERT_GE(battle->GetEnemyArmy().size(), 4u);
    // Four summoners of one type.
    std::vector<SoldierController*> fathers(battle->GetEnemyArmy().begin(), battle->GetEnemyArmy().begin() + 4);
    // Must come before the summons, which pass sData on: the shared soldierID is what makes the
    // four count as one type.
    for (SoldierController* f : fathers) f->sData.soldierID = fathers[0]->sData.soldierID;
    for (SoldierController* f : fathers) Summon(f, 9);
    ASSERT_EQ(Monsters().size(), 1u) << "one monster for every summoner of the type";
    MonsterController* m = Monsters()[0];
    EXPECT_TRUE(m->IsSpecialMonster());
    EXPECT_EQ(m->fathers().size(), fathers.size());
    std::vector<engine::Vector3> offsets;
    EXPECT_EQ(m->SkillBulletList({5}, offsets), (std::vector<int64_t>{5, 5, 5})) << "four summoners: three bullets";
    // One offset per bullet, 5 apart along z and centred on the monster.
    EXPECT_EQ(offsets, (std::vector<Vector3>{{0, 0, -5}, {0, 0, 0}, {0, 0, 5}}));
    // Two bullet ids come back unchanged, even with four summoners.
    EXPECT_EQ(m->ModifyBulletList({5, 6}), (std::vector<int64_t>{5, 6}));
    // Kills the first three of four, leaving the last for the check that follows.
    for (size_t i = 0; i + 1 < fathers.size(); ++i) Kill(fathers[i]);
    EXPECT_FALSE(m->IsDead) << "one summoner is left";
    Kill(fathers.back());
    EXPECT_TRUE(m->IsDead);
}

TEST_F(SummonTest, AMonsterDiesWhenItsLifeTimeRunsOut) {
    CallMonsterDefine brief = *DataManager::Instance().csvData.GetCallMonsterByID(1);
    brief.ID = 8;
    brief.LiveTime = 2;
    // Row 1 calls three monsters; one is enough to follow a single life.
    brief.CallCount = 1;
    DataManager::Instance().csvData._CallMonsterByID[8] = std::make_shared<CallMonsterDefine>(brief);
    BattleClock::Start();  // the battle button was pressed: the fight's clocks run
    EventBus::Broadcast(MsgType::CAMERA_ARRIVED);  // in the fight, its clock runs from the summons
    Summon(battle->GetEnemyArmy()[0], 8);
    ASSERT_EQ(Monsters().size(), 1u);
    engine::Ref<MonsterController> m(Monsters()[0]);
    // The checks fall on both sides of the 2 s life: alive at 1.9 s, dead by 2.1 s.
    StepSeconds(1.9f);
    EXPECT_FALSE(m->IsDead);
    StepSeconds(0.2f);
    // Either state passes: dead with its object still there, or already destroyed.
    EXPECT_TRUE(!m || m->IsDead);
    EXPECT_TRUE(Monsters().empty());
}

}  // namespace

// Buffs: refusals and their error lines, stacking rules, ticks, stat changes and their undoing.
#include "units/BaseBuff.h"
#include "units/BuffManager.h"
#include "units/DotBuff.h"
#include "UnitTestSupport.h"

#include "platform/Time.h"

using namespace engine;
using BT = BuffManager::BuffType;

namespace {

// Puts hand-made rows into the buff table, applies them to a unit through its BuffManager and
// steps the fixed clock to watch stats change and come back. A row has to be in the table before
// AddBuff is called, because AddBuff finds it by id. The second argument of AddBuff is the giver's
// attack, which matters here for percentage damage. Stat buffs run for their `During` time, while
// poison, cure and ice run for a number of ticks at an interval.
class BuffManagerTest : public fmtest::UnitTest {
protected:
    // The damage fields serve every type: `value` and `percent` are also the amount of a heal, a
    // stat change or a growth step, and `count` with `every` sets the ticks. An `overlay` of 1
    // lets a type stack. The row goes into both the list and the id index.
    static void Buff(std::int64_t id, BT type, float during, int count = 0, float every = 0, float value = 0, int percent = 0, int overlay = 0) {
        BuffDefine b;
        b.ID = id;
        b.BuffType = static_cast<std::int32_t>(type);
        b.During = during;
        b.DamageCount = count;
        b.DamageTime = every;
        b.DamageValue = value;
        b.DamagePercent = percent;
        b.Overlay = overlay;
        AddRow(DataManager::Instance().csvData.Buff, DataManager::Instance().csvData._BuffByID, b);
    }
};

TEST_F(BuffManagerTest, RefusesBadIdsUnknownTypesAndDeadUnits) {
    SoldierController* u = Unit(Stats(false), {0, 0, 0});
    BuffManager& m = *u->buffMgr();
    EXPECT_FALSE(m.AddBuff(0, 10));  // silently
    EXPECT_FALSE(m.AddBuff(-3, 10));
    EXPECT_FALSE(log.Contains("BuffManager"));
    // A positive id without a row is logged, unlike the zero and negative ids above.
    EXPECT_FALSE(m.AddBuff(77, 10));
    EXPECT_TRUE(log.Contains("BuffManager AddBuff buffID is not exist :77"));

    // Dodge is a named type with a row, yet no buff can be made for it, so it fails at creation.
    // Type 12 below fails there too, but logs the unknown type as well.
    Buff(1, BT::Dodge, 5);
    BuffDefine odd;
    odd.ID = 2;
    odd.BuffType = 12;
    AddRow(DataManager::Instance().csvData.Buff, DataManager::Instance().csvData._BuffByID, odd);
    EXPECT_FALSE(m.AddBuff(1, 10));
    EXPECT_TRUE(log.Contains("BuffManager AddBuff create budd is null :1"));
    EXPECT_FALSE(m.AddBuff(2, 10));
    EXPECT_TRUE(log.Contains("BuffManager AddBuff has unknown bufftype"));
    EXPECT_TRUE(log.Contains("BuffManager AddBuff create budd is null :2"));
    EXPECT_EQ(m.LastSrl(), 0);  // refusals use up no serial

    Buff(3, BT::BaseAttack, 5, 0, 0, 2);
    EXPECT_TRUE(m.AddBuff(3, 10));
    EXPECT_EQ(m.LastSrl(), 1);
    u->IsDead = true;
    EXPECT_FALSE(m.AddBuff(3, 10));
}

TEST_F(BuffManagerTest, NonStackingTypesAreRefusedWhileOneIsActive) {
    // Rows 10 and 11 differ in id and value but share the type, and the type is what decides the
    // refusal.
    Buff(10, BT::Poison, 0, 3, 1, 5, 0, 0);
    Buff(11, BT::Poison, 0, 3, 1, 8, 0, 0);
    Buff(12, BT::Fire, 0, 3, 1, 5, 0, 0);
    Buff(13, BT::BaseAttack, 2, 0, 0, 1, 0, 1);  // stacks
    SoldierController* u = Unit(Stats(false), {0, 0, 0});
    BuffManager& m = *u->buffMgr();
    EXPECT_TRUE(m.AddBuff(10, 0));
    EXPECT_FALSE(m.AddBuff(11, 0));  // another poison record: refused
    EXPECT_TRUE(m.AddBuff(12, 0));   // fire beside poison
    EXPECT_TRUE(m.AddBuff(13, 0));
    EXPECT_TRUE(m.AddBuff(13, 0));
    EXPECT_EQ(m.Buffs().size(), 4u);
    // Four buffs are running but three types are listed: the two attack buffs share one entry.
    EXPECT_EQ(m.BuffTypes(), (std::vector<std::int32_t>{4, 5, 0}));
    // The argument is a type number and not a row id: 5 is Fire, while the rows here are 10 to 13.
    EXPECT_TRUE(m.HasBuffID(5));
    EXPECT_FALSE(m.HasBuffID(3));
    // 10 + 1 + 1, one point from each of the two stacked buffs.
    EXPECT_EQ(u->stats().CurAtk, 12);
    StepSeconds(2.1f);
    EXPECT_EQ(u->stats().CurAtk, 10);  // each stacked buff ran its own timer and was undone
}

TEST_F(BuffManagerTest, AttackAndDefenceBuffsRoundTheirAmountBothWays) {
    // 2.5 rounds up to 3, so attack goes from 10 to 13. The undo has to take off the same rounded
    // 3, or the unit would not end at exactly 10.
    Buff(20, BT::BaseAttack, 1, 0, 0, 2.5f);
    Buff(21, BT::Defence, 1, 0, 0, 0, 50);  // 50 % of the table defence 7 = 3.5 → 4
    SoldierController* u = Unit(Stats(false, 100, 10, 7), {0, 0, 0});
    u->buffMgr()->AddMoreBuff(std::vector<std::int64_t>{20, 21}, 0);
    EXPECT_EQ(u->stats().CurAtk, 13);
    EXPECT_EQ(u->stats().CurDef, 11);
    // 0.9 s is just short of the one second both buffs last; the 0.2 s after it carries them past
    // their end.
    StepSeconds(0.9f);
    EXPECT_EQ(u->stats().CurAtk, 13);
    StepSeconds(0.2f);
    EXPECT_EQ(u->stats().CurAtk, 10);
    EXPECT_EQ(u->stats().CurDef, 7);
    EXPECT_TRUE(u->buffMgr()->Buffs().empty());
    u->buffMgr()->AddMoreBuff(nullptr, 0);  // no list: nothing
}

TEST_F(BuffManagerTest, DamageOverTimeTicksAfterEachIntervalWithAFloorOfOne) {
    struct Case {
        float value;
        int percent, giverAtk, def, lossPerTick;
    } cases[] = {
        {5, 0, 0, 5, 1},     // 5 - 5 = 0: still 1
        {5, 0, 0, 9, 1},     // negative: 1
        {5, 0, 0, 2, 3},
        {0, 50, 9, 0, 1 + 5},  // 1 (no flat value) + ceiling(4.5)
    };
    // Each case needs its own id, because rows are looked up by id and the rows of earlier cases
    // stay in the table.
    int id = 30;
    for (const Case& c : cases) {
        // A tick costs the flat value less defence, at least 1, plus the rounded-up share of the
        // giver's attack. The last case loses 1 + ceiling(9 x 50 %) = 6 per tick, so three ticks
        // leave 82.
        Buff(id, BT::Poison, 0, 3, 0.5f, c.value, c.percent);
        SoldierController* u = Unit(Stats(false, 100, 0, c.def), {0, 0, 0});
        ASSERT_TRUE(u->buffMgr()->AddBuff(id, c.giverAtk));
        StepSeconds(0.4f);
        EXPECT_EQ(u->stats().CurHp, 100) << "no tick before the interval";
        // 0.55 s in total, just past the first tick at 0.5 s. The 1.1 s that follow reach 1.65 s,
        // past the third tick, where the count ends the buff although its `During` is 0.
        StepSeconds(0.15f);
        EXPECT_EQ(u->stats().CurHp, 100 - c.lossPerTick);
        StepSeconds(1.1f);
        EXPECT_EQ(u->stats().CurHp, 100 - 3 * c.lossPerTick) << "value " << c.value << " def " << c.def;
        EXPECT_TRUE(u->buffMgr()->Buffs().empty());
        ++id;
    }
}

TEST_F(BuffManagerTest, CureHealsPerTickAndEndsAtOnceWithoutTicks) {
    Buff(40, BT::Cure, 0, 2, 0.25f, 0, 10);  // 10 % of max 100
    Buff(41, BT::Cure, 0, 0, 0.25f, 50);
    SoldierController* u = Unit(Stats(false, 100), {0, 0, 0});
    u->SetHp(50);
    // With no ticks the buff is accepted but gone after one frame, and its 50 points are not
    // healed. Its end also leaves the Cure type free for row 40.
    ASSERT_TRUE(u->buffMgr()->AddBuff(41, 0));
    Step();
    EXPECT_TRUE(u->buffMgr()->Buffs().empty());
    EXPECT_EQ(u->stats().CurHp, 50);
    ASSERT_TRUE(u->buffMgr()->AddBuff(40, 0));
    StepSeconds(1);
    // Two ticks of 10 % of the maximum 100: 50 + 10 + 10.
    EXPECT_EQ(u->stats().CurHp, 70);
    EXPECT_TRUE(u->buffMgr()->Buffs().empty());
}

TEST_F(BuffManagerTest, IceMarksTheUnitUnmovableButItKeepsWalking) {
    Buff(50, BT::Ice, 0, 2, 0.5f, 1);
    SoldierController* u = Unit(Stats(false), {0, 0, 0});
    u->agent()->SetDestination({10, 0, 0});
    ASSERT_TRUE(u->buffMgr()->AddBuff(50, 0));
    EXPECT_FALSE(u->buffMgr()->IsAllowMove);
    // The ice lasts two ticks of 0.5 s, so it still holds here, and the unit has moved all the
    // same: the flag alone does not stop the agent. It clears once 1.1 s have passed.
    StepSeconds(0.5f);
    EXPECT_GT(u->position().x, 0.5f);
    StepSeconds(0.6f);
    EXPECT_TRUE(u->buffMgr()->IsAllowMove);
}

TEST_F(BuffManagerTest, BodyScaleGrowsPerTickAndShrinksBackAtTheEnd) {
    Buff(60, BT::BodyScale, 1, 2, 0.25f, 0.5f);
    SoldierController* u = Unit(Stats(false), {0, 0, 0});
    ASSERT_TRUE(u->buffMgr()->AddBuff(60, 0));
    // Both ticks, at 0.25 s and 0.5 s, are done: 1 + 0.5 + 0.5 = 2. The buff itself lasts until 1
    // s, and only its end takes the growth back.
    StepSeconds(0.6f);
    EXPECT_NEAR(u->transform().localScale().x, 2.0f, 1e-5f);
    StepSeconds(0.5f);
    EXPECT_EQ(u->transform().localScale(), Vector3(1));
}

TEST_F(BuffManagerTest, SpeedBuffAppliesOnlyWhileTheAgentIsOn) {
    Buff(70, BT::MoveSpeed, 0.5f, 0, 0, 2);
    SoldierController* u = Unit(Stats(false), {0, 0, 0});
    ASSERT_TRUE(u->buffMgr()->AddBuff(70, 0));
    EXPECT_FLOAT_EQ(u->stats().CurMoveSpeed, 6);
    u->agent()->setEnabled(false);  // the undo finds the agent off: the speed stays raised
    StepSeconds(0.6f);
    // The buff leaves the list even though its change could not be undone.
    EXPECT_TRUE(u->buffMgr()->Buffs().empty());
    EXPECT_FLOAT_EQ(u->stats().CurMoveSpeed, 6);
}

TEST_F(BuffManagerTest, GameEndFreezesAndDestroyAllCleansUp) {
    Buff(80, BT::BaseAttack, 0.2f, 0, 0, 3);
    SoldierController* u = Unit(Stats(false), {0, 0, 0});
    BuffManager& m = *u->buffMgr();
    ASSERT_TRUE(m.AddBuff(80, 0));
    m.GameEnd();
    // Well past the 0.2 s the buff should last, so it is the stopped timer that keeps it in the
    // list.
    StepSeconds(0.5f);
    EXPECT_EQ(m.Buffs().size(), 1u);  // frozen: never removed
    EXPECT_EQ(u->stats().CurAtk, 13);
    EXPECT_FALSE(m.AddBuff(80, 0));
    // Empties the list and restarts the serials at 0, but leaves the stats as the buffs had set
    // them.
    m.DestroyAll();
    EXPECT_TRUE(m.Buffs().empty());
    EXPECT_EQ(m.LastSrl(), 0);
    EXPECT_EQ(u->stats().CurAtk, 13);  // not undone
}

}  // namespace

// Behaviour trees: composites on scripted children, the evaluation timer, preconditions on the
// blackboard, the reset actions and the tree's reset flag, on the fixed 1/60 s clock.
#include "foundation/bt/BTAction.h"
#include "foundation/bt/BTParallel.h"
#include "foundation/bt/BTParallelFlexible.h"
#include "foundation/bt/BTPreconditionBool.h"
#include "foundation/bt/BTPreconditionFloat.h"
#include "foundation/bt/BTPreconditionNull.h"
#include "foundation/bt/BTPrioritySelector.h"
#include "foundation/bt/BTSequence.h"
#include "foundation/bt/BTTree.h"
#include "foundation/bt/ResetData.h"
#include "foundation/bt/ResetDataWhenClear.h"
#include "support/EngineTest.h"

#include <deque>

using namespace tolvane::BT;

namespace {

// An action that returns scripted results (then its last one forever) and writes what happens to a log.
class Scripted : public BTAction {
public:
    // The results must hold at least one entry, because Execute reads the front without checking.
    // The log is kept as a plain pointer and must outlive the action.
    Scripted(std::string label, std::vector<std::string>* log, std::deque<BTResult> results,
             std::shared_ptr<BTPrecondition> pre = nullptr)
        : BTAction(std::move(pre)), mLog(log), mResults(std::move(results)) {
        // The name is a member of a base class, so it can't go in the initialiser list and is set
        // in the body.
        name = std::move(label);
    }

protected:
    void Enter() override { mLog->push_back(name + ".enter"); }
    void Exit() override { mLog->push_back(name + ".exit"); }
    // Logs the run, then takes the next scripted result. {R, R, E} gives R, R, E and then E on
    // every later call.
    BTResult Execute() override {
        mLog->push_back(name + ".run");
        const BTResult r = mResults.front();
        // The last entry stays in the queue, so front() has something to read however often the
        // action runs.
        if (mResults.size() > 1) mResults.pop_front();
        return r;
    }

private:
    // Not owned: Act passes the fixture's event list, which all actions of a test share.
    std::vector<std::string>* mLog;
    std::deque<BTResult> mResults;
};

// Short names for the two results, so that a script such as {R, R, E} reads as one tick per
// letter.
constexpr BTResult E = BTResult::Ended;
constexpr BTResult R = BTResult::Running;

// A tree whose root is built by the test and handed in, on a fresh blackboard of its own.
class TestTree : public BTTree {
public:
    TestTree(std::shared_ptr<BTNode> root) : BTTree(std::make_shared<Database>()) { mRootToUse = std::move(root); }

protected:
    // The root is assigned after the base Init, so the test's root is in place when Init returns,
    // whatever the base did to _root.
    void Init() override {
        BTTree::Init();
        _root = mRootToUse;
    }

private:
    // Keeps the root alive from construction until Init. It is copied there, not moved, so a
    // second Init would install the same root again.
    std::shared_ptr<BTNode> mRootToUse;
};

class BehaviourTreeTest : public fmtest::EngineTest {
protected:
    // Every action made here writes to the one event list, so a test can check the order of calls
    // across siblings and not just within one action.
    std::shared_ptr<Scripted> Act(const std::string& label, std::deque<BTResult> results, std::shared_ptr<BTPrecondition> pre = nullptr) {
        return std::make_shared<Scripted>(label, &events, std::move(results), std::move(pre));
    }
    /// One frame of a tree: the frame advances, then the tree evaluates and ticks once.
    void Frame(BTTree& tree) {
        // The step has to come first: a node with interval 0 passes at most once per frame, so a
        // second Update without a step in between would find the root refusing to evaluate.
        Step();
        tree.Update();
    }
    // Grows through the whole test. Tests clear it between phases so that an expectation covers
    // only the frames since.
    std::vector<std::string> events;
};

// By frame: a ends in 1, b runs in 2 and 3 and ends in 4, c ends in 5. The sequence itself ends
// only with c.
TEST_F(BehaviourTreeTest, SequenceOfInstantActionsTakesOneFramePerChildAndResumesItsRunningChild) {
    auto seq = std::make_shared<BTSequence>();
    seq->AddChild(Act("a", {E}));
    seq->AddChild(Act("b", {R, R, E}));
    seq->AddChild(Act("c", {E}));
    Database db;
    // The node is driven by hand here, without a tree, so the test must activate it itself; an
    // inactive node never passes Evaluate.
    seq->Activate(&db);
    std::vector<BTResult> results;
    for (int i = 0; i < 5; ++i) {
        Step();
        // Evaluate comes before each Tick, as in a tree's frame, and relies on the Step above to
        // let time pass.
        ASSERT_TRUE(seq->Evaluate());
        results.push_back(seq->Tick());
    }
    // The end of a or b still gives R, because another child follows; the next child is entered
    // one frame later, not in the same tick.
    EXPECT_EQ(results, (std::vector<BTResult>{R, R, R, R, E}));
    // b was entered once and ran three times without being re-entered; every child exited once.
    EXPECT_EQ(events, (std::vector<std::string>{"a.enter", "a.run", "a.exit", "b.enter", "b.run", "b.run", "b.run", "b.exit",
                                                "c.enter", "c.run", "c.exit"}));
    // After the end no child is current, so the index is back at -1 instead of staying on c.
    EXPECT_EQ(seq->activeIndex(), -1);
}

// Children are tried in the order they were added, so alarm outranks patrol. Its precondition
// reads an unset slot at first, which counts as false, and patrol gets the first two frames.
TEST_F(BehaviourTreeTest, PrioritySelectorHandsOverToAHigherChildInTheSameFrame) {
    auto selector = std::make_shared<BTPrioritySelector>();
    selector->AddChild(Act("alarm", {R}, std::make_shared<BTPreconditionBool>("enemy", true)));
    selector->AddChild(Act("patrol", {R}));
    TestTree tree(selector);
    tree.Start();
    Frame(tree);
    Frame(tree);
    EXPECT_EQ(events, (std::vector<std::string>{"patrol.enter", "patrol.run", "patrol.run"}));
    events.clear();
    tree.database()->SetData("enemy", true);
    // A single frame must show all three events: the lower child leaves before the higher one
    // enters, and the higher one already runs.
    Frame(tree);
    EXPECT_EQ(events, (std::vector<std::string>{"patrol.exit", "alarm.enter", "alarm.run"}));
    events.clear();
    tree.database()->SetData("enemy", false);
    // The way back works alike: once alarm's precondition fails, it is exited although its action
    // still returns R.
    Frame(tree);
    EXPECT_EQ(events, (std::vector<std::string>{"alarm.exit", "patrol.enter", "patrol.run"}));
}

TEST_F(BehaviourTreeTest, ParallelAndEndsWhenAllEndedOrEndsAtTheFirstAndResetsResults) {
    struct Case {
        BTParallel::ParallelFunction func;
        std::deque<BTResult> first, second;
        std::vector<BTResult> expected;
    };
    // Each row gives the function, the scripts of x and y, and the node's result per tick. And
    // with {E} and {R, R, E} waits for y and ends on tick 3; Or with {R, R, R} and {R, E} ends on
    // tick 2, as soon as y does.
    const std::vector<Case> cases = {
        {BTParallel::ParallelFunction::And, {E}, {R, R, E}, {R, R, E}},
        {BTParallel::ParallelFunction::And, {R, E}, {E}, {R, E}},
        {BTParallel::ParallelFunction::Or, {R, R, R}, {R, E}, {R, E}},
        {BTParallel::ParallelFunction::Or, {E}, {R}, {E}},
    };
    for (const auto& c : cases) {
        auto par = std::make_shared<BTParallel>(c.func);
        // The scripts are copied out of the const row, so popping results in the action leaves the
        // table intact.
        par->AddChild(Act("x", c.first));
        par->AddChild(Act("y", c.second));
        Database db;
        par->Activate(&db);
        std::vector<BTResult> got;
        // Ticks exactly as often as results are expected, so the loop stops right after the ending
        // tick and the stored results can be checked before another run changes them.
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Step();
            ASSERT_TRUE(par->Evaluate());
            got.push_back(par->Tick());
        }
        EXPECT_EQ(got, c.expected) << "function " << static_cast<int>(c.func);
        // Both entries must read R again, even for a child that ended, or that old end would count
        // towards the next run.
        EXPECT_EQ(par->results(), (std::vector<BTResult>{R, R})) << "results are reset when the node ends";
    }
}

// The two preconditions want opposite values of the same flag, so just one child can pass at a
// time, and the node must still pass as a whole.
TEST_F(BehaviourTreeTest, FlexibleParallelTicksOnlyTheChildrenThatPassed) {
    auto par = std::make_shared<BTParallelFlexible>();
    par->AddChild(Act("on", {R}, std::make_shared<BTPreconditionBool>("flag", true)));
    par->AddChild(Act("off", {R}, std::make_shared<BTPreconditionBool>("flag", false)));
    Database db;
    par->Activate(&db);
    // Stored after Activate, so the preconditions must read the blackboard when evaluated. A value
    // read at activation would be false and would let the wrong child through.
    db.SetData("flag", true);
    Step();
    ASSERT_TRUE(par->Evaluate());
    EXPECT_EQ(par->Tick(), R);
    // The child that failed leaves no trace at all, not even an enter.
    EXPECT_EQ(events, (std::vector<std::string>{"on.enter", "on.run"}));
}

TEST_F(BehaviourTreeTest, IntervalLimitsSuccessfulEvaluationsOnGameTime) {
    Database db;
    BTNode node;
    node.Activate(&db);
    Step();
    EXPECT_TRUE(node.Evaluate());
    EXPECT_FALSE(node.Evaluate()) << "interval 0 passes at most once per frame";
    // The half second counts from the pass above, one frame before the loop starts.
    node.interval = 0.5f;
    int passes = 0;
    for (int frame = 0; frame < 120; ++frame) {  // two seconds
        Step();
        passes += node.Evaluate() ? 1 : 0;
    }
    // After 30 frames exactly 0.5 s has gone by, which is not yet enough. The passes fall on loop
    // frames 31, 62 and 93; the next would be 124, past the 120 stepped.
    EXPECT_EQ(passes, 3);  // a pass needs more than 0.5 s since the last: every 31 frames
    BTNode inactive;
    // A new frame, so that the refusal can only come from the missing activation.
    Step();
    EXPECT_FALSE(inactive.Evaluate()) << "a node that was never activated never passes";
}

TEST_F(BehaviourTreeTest, PreconditionsOnBoolFloatAndNullValues) {
    Database db;
    db.SetData("alive", true);
    // As floats the difference is about 0.10000001, while 0.1f is about 0.1000000015. An exact
    // comparison tells them apart, which the EqualTo rows below depend on.
    db.SetData("health", 0.3f - 0.2f);
    db.SetData("exact", 0.1f);
    db.SetData("target", std::make_shared<int>(7));
    // This slot exists but holds a null pointer, unlike "nothing" below, which is never stored.
    // Both must count as absent.
    db.SetData("lost", std::shared_ptr<int>());
    using F = BTPreconditionFloat::FloatFunction;
    using N = BTPreconditionNull::NullFunction;
    struct Case {
        std::shared_ptr<BTPrecondition> pre;
        bool expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {std::make_shared<BTPreconditionBool>("alive", true), true, "bool equal"},
        {std::make_shared<BTPreconditionBool>("alive", false), false, "bool different"},
        {std::make_shared<BTPreconditionBool>("never", false), true, "an unknown bool reads false"},
        {std::make_shared<BTPreconditionFloat>("health", 0.5f, F::LessThan), true, "less than"},
        {std::make_shared<BTPreconditionFloat>("health", 0.5f, F::GreaterThan), false, "greater than"},
        {std::make_shared<BTPreconditionFloat>("health", 0.1f, F::EqualTo), false, "0.3 - 0.2 is not exactly 0.1"},
        {std::make_shared<BTPreconditionFloat>("exact", 0.1f, F::EqualTo), true, "a stored 0.1 is"},
        {std::make_shared<BTPreconditionNull>("target", N::NotNull), true, "an object is present"},
        {std::make_shared<BTPreconditionNull>("lost", N::Null), true, "a null pointer is absent"},
        {std::make_shared<BTPreconditionNull>("nothing", N::Null), true, "an unset slot is absent"},
        {std::make_shared<BTPreconditionNull>("target", N::Null), false, "an object is not absent"},
    };
    for (const auto& c : cases) {
        // The constructors get no blackboard, so each precondition must be activated with one
        // before it can look up its value.
        c.pre->Activate(&db);
        EXPECT_EQ(c.pre->Check(), c.expected) << c.what;
        // Ticked as a node, a precondition gives Ended when it holds and Running when it does not,
        // so as a child it acts as a wait for its condition.
        EXPECT_EQ(c.pre->Tick(), c.expected ? E : R) << c.what << " (as a node)";
    }
}

TEST_F(BehaviourTreeTest, ResetFlagClearsTheWholeTreeOnTheNextUpdate) {
    auto seq = std::make_shared<BTSequence>();
    // This action never ends by itself, so an exit in the log can only come from the reset.
    seq->AddChild(Act("walk", {R}));
    TestTree tree(seq);
    tree.Start();
    Frame(tree);
    tree.database()->SetData(BTTree::RESET, true);
    // The clear and the normal tick share this frame: walk is exited, entered anew and run, with
    // no idle frame between.
    Frame(tree);
    EXPECT_EQ(events, (std::vector<std::string>{"walk.enter", "walk.run", "walk.exit", "walk.enter", "walk.run"}));
    // The tree lowers the flag itself; if it stayed up, walk would be restarted on every update.
    EXPECT_FALSE(tree.database()->GetData<bool>(BTTree::RESET));
    events.clear();
    tree.isRunning = false;
    Frame(tree);
    EXPECT_TRUE(events.empty()) << "a stopped tree does nothing";
}

TEST_F(BehaviourTreeTest, ResetActionsStoreTheirDefaultOrTargetAtTheRightMoment) {
    Database db;
    db.SetData("speed", 5.0f);
    db.SetData("baseSpeed", 2.0f);
    ResetData<float> toDefault("speed", 1.0f);
    // A std::string as second argument names the slot to copy from, where the form above takes the
    // value itself.
    ResetData<float> toTarget("speed", std::string("baseSpeed"));
    toDefault.Activate(&db);
    toTarget.Activate(&db);
    // The order matters for the checks: speed goes from 5 to 1 and then to 2, so each action has
    // to change what was there before.
    EXPECT_EQ(toDefault.Tick(), E);
    EXPECT_EQ(db.GetData<float>("speed"), 1.0f);
    EXPECT_EQ(toTarget.Tick(), E);
    EXPECT_EQ(db.GetData<float>("speed"), 2.0f);

    db.SetData("alert", true);
    ResetDataWhenClear<bool> whenLeft("alert", false);
    whenLeft.Activate(&db);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(whenLeft.Tick(), R);
    EXPECT_TRUE(db.GetData<bool>("alert")) << "never stores while it runs";
    // Clear is what triggers the store; the three ticks before it only reported Running.
    whenLeft.Clear();
    EXPECT_FALSE(db.GetData<bool>("alert"));

    // A value that differs from the 3 below, so the final check proves that Clear wrote it. This
    // action is never ticked.
    db.SetData("speed", 9.0f);
    ResetData<float> onClear("speed", 3.0f, /*shouldClear=*/true);
    onClear.Activate(&db);
    onClear.Clear();
    EXPECT_EQ(db.GetData<float>("speed"), 3.0f);
}

TEST_F(BehaviourTreeTest, BlackboardIdsAndUnknownNames) {
    Database db;
    EXPECT_EQ(db.IndexOfDataId("a"), -1);
    EXPECT_EQ(db.GetData<int>("a"), 0);
    EXPECT_FALSE(db.ContainsData("a")) << "reading a name does not register it";
    // Registers the name on first use and returns the same id from then on, unlike IndexOfDataId,
    // which only looks and gives -1.
    const int id = db.GetDataId("a");
    EXPECT_EQ(db.GetDataId("a"), id);
    db.SetData(id, 4);
    EXPECT_EQ(db.GetData<int>("a"), 4);
    EXPECT_EQ(db.GetData<float>(id), 4.0f) << "numbers convert between arithmetic types";
    db.SetData(99, 1);  // an id never given: ignored
    // Only GetDataId added a slot; the reads by name and the write to id 99 left the count alone.
    EXPECT_EQ(db.Count(), 1);
}

}  // namespace

// The guard's tree: catch an intruder first, rest when tired, otherwise patrol the four corners.
#include "app/BehaviourTreeDemo.h"

#include "foundation/bt/BTAction.h"
#include "foundation/bt/BTParallel.h"
#include "foundation/bt/BTPreconditionBool.h"
#include "foundation/bt/BTPreconditionNull.h"
#include "foundation/bt/BTPrioritySelector.h"
#include "foundation/bt/BTSequence.h"
#include "foundation/bt/ResetData.h"
#include "foundation/bt/ResetDataWhenClear.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"

#include <fmt/format.h>

#include <array>

using namespace tolvane::BT;

namespace {

// Runs a guard from a behaviour tree and prints the tree's state as text. BehaviourTreeDemo places
// the intruder and ticks the tree; GuardTree builds the branches, and the actions move the guard.
// They talk through the tree's database: the keys "intruder" and "tired" open the catching and
// resting branches, and "stamina" links patrolling with resting. Update writes a new intruder
// before it ticks the tree and describes the tree afterwards, so the text shows the state after
// that tick.
constexpr float kWalkSpeed = 2.5f;
constexpr float kChaseSpeed = 4.0f;
constexpr float kTiredBelow = 0.25f;

// Moves the guard toward a point on the ground; true once it stands there.
bool WalkTowards(engine::Transform& guard, const engine::Vector3& target, float speed) {
    engine::Vector3 to = target - guard.position();
    // Only the distance along the ground counts, so a target at another height can still be
    // reached.
    to.y = 0;
    const float distance = glm::length(to);
    const float step = speed * engine::Time::deltaTime();
    // Snaps to the target when this frame's step would reach or pass it: at speed 2.5 and 0.02 s
    // the step is 0.05, so a remaining 0.03 is closed at once. The second test keeps the divisions
    // below away from a zero distance when no time has passed.
    if (distance <= step || distance < 1e-4f) {
        guard.setPosition({target.x, guard.position().y, target.z});
        return true;
    }
    guard.setForward(to / distance);
    guard.Translate(to / distance * step);
    return false;
}

// Actions of the guard; each knows the guard's transform through the demo.
class GuardAction : public BTAction {
public:
    // The name is an inherited member, which a constructor's initialiser list can't set, so it is
    // assigned in the body.
    GuardAction(std::string label, engine::Ref<engine::GameObject> guard) : mGuard(std::move(guard)) { name = std::move(label); }

protected:
    // Null when the reference is empty, so each action tests the result before using it.
    engine::Transform* Guard() const { return mGuard ? &mGuard.Get()->transform() : nullptr; }
    engine::Ref<engine::GameObject> mGuard;
};

// Reports Running on every tick while the guard exists, so patrolling doesn't finish by itself.
// The corner index isn't reset on entry: after a chase or a rest the guard heads for the corner it
// was walking to before.
class Patrol final : public GuardAction {
public:
    using GuardAction::GuardAction;

protected:
    void Enter() override {
        BTAction::Enter();
        // The "Off patrol when left" node in GuardTree is the counterpart that puts this flag back
        // to false.
        _database->SetData("patrolling", true);
    }
    BTResult Execute() override {
        static constexpr std::array<engine::Vector3, 4> kCorners = {{{-4, 0, -3}, {4, 0, -3}, {4, 0, 3}, {-4, 0, 3}}};
        auto* g = Guard();
        if (!g) return BTResult::Ended;
        // Advances only on arrival and wraps round: after corner 3 comes (3 + 1) % 4 = 0.
        if (WalkTowards(*g, kCorners[mCorner], kWalkSpeed)) mCorner = (mCorner + 1) % kCorners.size();
        // Drains 0.12 a second, so a guard with full stamina drops below 0.25 after about 6.25
        // seconds of patrolling.
        const float stamina = std::max(0.0f, _database->GetData<float>("stamina") - 0.12f * engine::Time::deltaTime());
        _database->SetData("stamina", stamina);
        // Only raises the flag; lowering it is left to the node after Rest, so the guard rests
        // until full instead of stopping just above the threshold.
        if (stamina < kTiredBelow) _database->SetData("tired", true);
        return BTResult::Running;
    }

private:
    size_t mCorner = 0;
};

class Alert final : public GuardAction {
public:
    using GuardAction::GuardAction;

protected:
    void Enter() override {
        BTAction::Enter();
        // Set anew on each entry, which gives every alert its own 0.8 seconds of game time.
        mUntil = engine::Time::time() + 0.8f;
    }
    BTResult Execute() override {
        auto* intruder = _database->GetData<engine::GameObject*>("intruder");
        // Turns again on each tick to follow the intruder; if either figure is missing, the pause
        // still runs out on time.
        if (auto* g = Guard(); g && intruder) g->LookAt(intruder->transform().position());
        return engine::Time::time() >= mUntil ? BTResult::Ended : BTResult::Running;
    }

private:
    float mUntil = 0;
};

class Chase final : public GuardAction {
public:
    using GuardAction::GuardAction;

protected:
    BTResult Execute() override {
        auto* intruder = _database->GetData<engine::GameObject*>("intruder");
        auto* g = Guard();
        // With nobody to chase the action ends without adding to the count.
        if (!intruder || !g) return BTResult::Ended;
        if (!WalkTowards(*g, intruder->transform().position(), kChaseSpeed)) return BTResult::Running;
        // Hiding the figure lets BehaviourTreeDemo::Update place it again later, and clearing the
        // key below takes away what the catching branch's precondition looks for.
        intruder->SetActive(false);
        _database->SetData("intruder", static_cast<engine::GameObject*>(nullptr));
        _database->SetData("caught", _database->GetData<int>("caught") + 1);
        return BTResult::Ended;
    }
};

// Refills 0.4 a second, capped at 1.0: from 0.25 that takes about 1.9 seconds. It ends only at the
// cap.
class Rest final : public GuardAction {
public:
    using GuardAction::GuardAction;

protected:
    BTResult Execute() override {
        const float stamina = std::min(1.0f, _database->GetData<float>("stamina") + 0.4f * engine::Time::deltaTime());
        _database->SetData("stamina", stamina);
        return stamina >= 1.0f ? BTResult::Ended : BTResult::Running;
    }
};

class GuardTree final : public BTTree {
public:
    explicit GuardTree(engine::Ref<engine::GameObject> guard) : BTTree(std::make_shared<Database>()), mGuard(std::move(guard)) {}

protected:
    // Gives the keys their first values before the nodes that read them are built. The order of
    // the AddChild calls on the root sets the priority: catching, then resting, then patrolling.
    void Init() override {
        BTTree::Init();
        _database->SetData("stamina", 1.0f);
        _database->SetData("tired", false);
        _database->SetData("caught", 0);
        // The cast stores the type that the actions ask for with GetData; a bare nullptr would
        // have a type of its own.
        _database->SetData("intruder", static_cast<engine::GameObject*>(nullptr));

        auto root = std::make_shared<BTPrioritySelector>();
        root->name = "Guard";
        auto catchIntruder = std::make_shared<BTSequence>(std::make_shared<BTPreconditionNull>("intruder", BTPreconditionNull::NullFunction::NotNull));
        catchIntruder->name = "Catch the intruder";
        catchIntruder->AddChild(std::make_shared<Alert>("Alert", mGuard));
        catchIntruder->AddChild(std::make_shared<Chase>("Chase", mGuard));
        auto rest = std::make_shared<BTSequence>(std::make_shared<BTPreconditionBool>("tired", true));
        rest->name = "Rest when tired";
        rest->AddChild(std::make_shared<Rest>("Rest", mGuard));
        // Placed after Rest in the sequence, so "tired" stays true until stamina is back at 1.0.
        auto rested = std::make_shared<ResetData<bool>>("tired", false);
        rested->name = "Rested";
        rest->AddChild(rested);
        auto patrol = std::make_shared<BTParallel>(BTParallel::ParallelFunction::Or);
        patrol->name = "Patrol";
        patrol->AddChild(std::make_shared<Patrol>("Walk the corners", mGuard));
        auto leave = std::make_shared<ResetDataWhenClear<bool>>("patrolling", false);
        leave->name = "Off patrol when left";
        patrol->AddChild(leave);
        root->AddChild(catchIntruder);
        root->AddChild(rest);
        root->AddChild(patrol);
        _root = root;
    }

private:
    engine::Ref<engine::GameObject> mGuard;
};

// Whether a child of `parent` is the one its parent runs now.
bool IsActiveChild(const BTNode& parent, const BTNode& child) {
    if (auto* s = dynamic_cast<const BTPrioritySelector*>(&parent)) return s->activeChild() == &child;
    if (auto* s = dynamic_cast<const BTSequence*>(&parent)) return s->activeChild() == &child;
    // Here the parent is neither a selector nor a sequence, so an action is judged by its own
    // status, and other nodes count as active along with their parent.
    if (auto* a = dynamic_cast<const BTAction*>(&child)) return a->status() == BTAction::BTActionStatus::Running;
    return true;
}

// Writes the node and then its children, each level three spaces further in. A child is marked
// only if the whole path above it is active, so whatever an idle branch still holds as its active
// child doesn't show.
void DescribeNode(const BTNode& node, bool active, int depth, std::string& out) {
    const char* kind = dynamic_cast<const BTPrioritySelector*>(&node) ? " [selector]"
                       : dynamic_cast<const BTSequence*>(&node)       ? " [sequence]"
                       : dynamic_cast<const BTParallel*>(&node)       ? " [parallel]"
                                                                      : "";
    out += fmt::format("{:{}}{} {}{}\n", "", depth * 3, active ? "\u25B6" : "\u00B7", node.name, kind);
    for (const auto& child : node.children()) DescribeNode(*child, active && IsActiveChild(node, *child), depth + 1, out);
}

}  // namespace

void BehaviourTreeDemo::Start() {
    mTree = std::make_shared<GuardTree>(guard);
    mTree->Start();
    if (auto* i = intruder.Get()) i->SetActive(false);
    // The first intruder comes after half an interval, 2.5 seconds with the default of 5.
    mNextIntruder = engine::Time::time() + intruderInterval * 0.5f;
}

void BehaviourTreeDemo::Update() {
    auto& db = *mTree->database();
    auto* i = intruder.Get();
    // A hidden figure means the last intruder was caught. The interval runs from one appearance to
    // the earliest next one, so if a catch takes longer than that, the next intruder shows up on
    // the following update.
    if (i && !i->activeSelf() && engine::Time::time() >= mNextIntruder) {
        // Covers the same rectangle as the patrol corners, from -4 to 4 across and -3 to 3 deep.
        i->transform().setPosition({engine::Random::Range(-4.0f, 4.0f), 0, engine::Random::Range(-3.0f, 3.0f)});
        i->SetActive(true);
        db.SetData("intruder", i);
        mNextIntruder = engine::Time::time() + intruderInterval;
    }
    mTree->Update();
    if (auto* l = label.Get()) l->text = DescribeTree();
}

void BehaviourTreeDemo::OnDestroy() {
    // The tree exists only once Start has run.
    if (mTree) mTree->OnDestroy();
}

std::string BehaviourTreeDemo::DescribeTree() const {
    // Gives an empty text before the tree is built.
    if (!mTree || !mTree->root()) return {};
    std::string out = fmt::format("Behaviour tree  ·  {:.1f} s\n\n", engine::Time::time());
    DescribeNode(*mTree->root(), true, 0, out);
    const Database& db = *mTree->database();
    out += "\nBlackboard\n";
    for (int id = 0; id < db.Count(); ++id) out += fmt::format("   {} = {}\n", db.NameOf(id), db.Describe(id));
    return out;
}

// Clip players: events once per pass at any frame step, posing parts, clip libraries in prefabs,
// and the state-machine animator with its content definitions.
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/PrefabLoader.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/anim/VertexAnimationPlayer.h"
#include "support/EngineTest.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Records the animation events raised on the object it sits on, in the order they arrive, so a
// test can check count, order and parameters. It has to be added to the same object as the player
// or animator. An optional handler lets a test act from inside an event.
class EventLog : public Component, public AnimationEventReceiver {
    ENGINE_COMPONENT(EventLog)
public:
    std::vector<AnimationEvent> events;
    std::function<void(const AnimationEvent&)> onEvent;
    // The event is stored before the handler runs, so an event whose handler switches clips still
    // appears in the log. The test of onEvent is needed because calling an empty std::function
    // throws.
    void OnAnimationEvent(const AnimationEvent& e) override {
        events.push_back(e);
        if (onEvent) onEvent(e);
    }
    // Names are joined without a separator, so "xend" means x followed by end. Clips checked this
    // way need names that stay unambiguous when run together.
    std::string Names() const {
        std::string s;
        for (const auto& e : events) s += e.name;
        return s;
    }
    int Count(const std::string& n) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const AnimationEvent& e) { return e.name == n; }));
    }
};

// Malformed JSON text throws in parse, while a clip that FromJson rejects only records a test
// failure and is still returned. ASSERT cannot be used here, because it needs a function that
// returns void.
std::shared_ptr<const AnimationClip> Clip(const char* json) {
    auto clip = std::make_shared<AnimationClip>();
    std::string err;
    EXPECT_TRUE(AnimationClip::FromJson(nlohmann::json::parse(json), *clip, err)) << err;
    return clip;
}

class AnimPlayerTest : public fmtest::EngineTest {
protected:
    // A figure with a Body part, a player and an event log.
    void MakeFigure() {
        // The pointers below refer to the latest figure only. Tests that reset the engine in a
        // loop call this again once the new scene exists, which also gives them an empty event
        // log.
        figure = GameObject::Create("Figure");
        body = GameObject::Create("Body", &figure->transform());
        // The rest height of 1 is not zero, so a clip offset added to the rest pose can be told
        // from one that replaces it: an offset of 0.4 must give 1.4.
        body->transform().setLocalPosition({0, 1, 0});
        player = figure->AddComponent<VertexAnimationPlayer>();
        events = figure->AddComponent<EventLog>();
    }
    GameObject* figure = nullptr;
    GameObject* body = nullptr;
    VertexAnimationPlayer* player = nullptr;
    EventLog* events = nullptr;
};

// Plays the same 10.2 s with five frame steps and expects identical events, loop counts and clip
// time from each of them.
TEST_F(AnimPlayerTest, EventsFireOncePerPassWhateverTheFrameStep) {
    const auto loop = Clip(R"({"name": "loop", "length": 1, "loop": true,
        "events": [{"t": 0, "name": "a"}, {"t": 0.5, "name": "b", "float": 2.5, "string": "hit"}, {"t": 1, "name": "c"}]})");
    // 10.2 s of play: ten whole passes and the start of an eleventh.
    struct Case {
        double step;
        int frames;
    };
    // Each pair multiplies to 10.2 s, for example 0.3 × 34 and 2.55 × 4. The last two steps are
    // longer than the 1 s clip, so a single frame has to raise the events of several passes.
    for (const Case c : {Case{1.0 / 60, 612}, Case{0.3, 34}, Case{0.85, 12}, Case{2.55, 4}, Case{5.1, 2}}) {
        Engine::ResetForTests();
        SceneManager::CreateScene("Test");
        Engine::SetClock(std::make_unique<FixedClock>(c.step));
        MakeFigure();
        player->clips = {{loop}};
        ASSERT_TRUE(player->Play("loop"));
        Step(c.frames);
        // Event a sits at 0 and fires at 0, 1, up to 10 s, which is eleven times. Event b fires at
        // 0.5 up to 9.5 s and c at 1 up to 10 s, ten times each.
        EXPECT_EQ(events->Count("a"), 11) << c.step;
        EXPECT_EQ(events->Count("b"), 10) << c.step;
        EXPECT_EQ(events->Count("c"), 10) << c.step;
        // At a loop boundary, c at the end of one pass must come before a at the start of the
        // next, although both fall on the same moment.
        EXPECT_EQ(events->Names().substr(0, 9), "abcabcabc") << c.step;
        EXPECT_EQ(player->completedLoops(), 10) << c.step;
        // 10.2 s less ten whole passes leaves 0.2 of a clip that is 1 s long.
        EXPECT_NEAR(player->normalizedTime(), 0.2f, 1e-3f) << c.step;
        // Index 1 is the first b, since the log starts with a. It shows that the parameters travel
        // with the event.
        EXPECT_EQ(events->events[1].stringParameter, "hit");
        EXPECT_FLOAT_EQ(events->events[1].floatParameter, 2.5f);
    }
}

TEST_F(AnimPlayerTest, OneShotClipsFinishAndHandlersMaySwitchClips) {
    MakeFigure();
    player->clips = {{Clip(R"({"name": "once", "length": 0.5, "events": [{"t": 0.2, "name": "x"}, {"t": 0.5, "name": "end"}]})")},
                     {Clip(R"({"name": "idle", "length": 1, "loop": true, "events": [{"t": 0.1, "name": "i"}]})")}};
    player->Play("once");
    StepSeconds(2);
    // Two seconds is four times the clip's length, yet each event appears once. The one placed
    // exactly at the clip's end, 0.5 s, is not lost.
    EXPECT_EQ(events->Names(), "xend");
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentClipName(), "once");
    EXPECT_FLOAT_EQ(player->normalizedTime(), 1);
    // Asking again for a finished clip plays it again; asking for the playing one does not restart it.
    player->Play("once");
    StepSeconds(0.3f);
    // The clip is 0.3 s in and x at 0.2 s has fired. Carrying on reaches 0.6 s and adds only end;
    // a restart would have logged a second x and stopped short of end.
    player->Play("once");
    StepSeconds(0.3f);
    EXPECT_EQ(events->Names(), "xendxend");

    // A handler that switches clips cuts the rest of the old clip's events in that frame.
    events->events.clear();
    events->onEvent = [&](const AnimationEvent& e) {
        if (e.name == "x") player->Play("idle");
    };
    // One frame of 1 s covers both x at 0.2 s and end at 0.5 s, so the switch made during x
    // happens while end is still due in the same frame.
    Engine::SetClock(std::make_unique<FixedClock>(1.0));
    player->Play("once", true);
    Step();
    EXPECT_EQ(events->Names(), "x");
    EXPECT_EQ(player->currentClipName(), "idle");
    // The idle clip's event at 0.1 s comes only now. The rest of the frame in which the switch
    // happened is not spent on the new clip, or i would already be in the log.
    Step();
    EXPECT_EQ(events->Names(), "xi");

    EXPECT_FALSE(player->Play("missing"));
    EXPECT_FALSE(player->Play("missing"));
    EXPECT_EQ(player->currentClipName(), "idle");
    // Two failed requests for the same name must leave a single warning, so repeated calls do not
    // flood the log. The current clip stays as it was.
    int warnings = 0;
    for (const auto& l : log.Lines()) warnings += l.text.find("no clip named 'missing'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(AnimPlayerTest, ClipsPosePartsFromTheirRestPose) {
    MakeFigure();
    // The "Body/Missing" track names a part the figure does not have; the tracks for parts that
    // exist must still play.
    player->clips = {{Clip(R"({"name": "bob", "length": 1, "loop": true, "tracks": {
                         "Body": [{"t": 0, "pos": [0, 0, 0], "rot": [0, 0, 0]}, {"t": 0.5, "pos": [0, 0.4, 0], "rot": [0, 90, 0], "scale": [2, 2, 2]}],
                         "Body/Missing": [{"t": 0, "pos": [1, 1, 1]}]}})")},
                     {Clip(R"({"name": "still", "length": 1, "loop": true})")}};
    // A rest scale of 3 on y separates multiplying from overwriting: a key of 2 must give 6, not
    // 2.
    body->transform().setLocalScale({1, 3, 1});
    player->Play("bob");
    StepSeconds(0.25f);
    // 0.25 s is halfway between the keys at 0 and 0.5 s, so the offset is 0.2 on top of the rest
    // height 1, and the turn below is 45 of 90 degrees.
    EXPECT_NEAR(body->transform().localPosition().y, 1.2f, 1e-3f);
    const Vector3 f = body->transform().localRotation() * Vec3::forward;
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45, 0.5f);
    StepSeconds(0.25f);
    EXPECT_NEAR(body->transform().localPosition().y, 1.4f, 1e-3f);
    EXPECT_NEAR(body->transform().localScale().y, 6, 1e-3f);  // rest 3 × 2
    // Another clip that leaves Body alone puts it back at rest.
    player->Play("still");
    // There is no Step after Play, so Play itself has to restore the parts that the previous clip
    // moved.
    EXPECT_NEAR(body->transform().localPosition().y, 1, 1e-5f);
    EXPECT_NEAR(body->transform().localScale().y, 3, 1e-5f);
    // A quaternion and its negative are the same rotation, so w may be 1 or -1 when the part is
    // unrotated.
    EXPECT_NEAR(std::fabs(body->transform().localRotation().w), 1, 1e-5f);
}

TEST_F(AnimPlayerTest, UnposedPlayersKeepTimeAndEventsButLeavePartsAtTheClipStart) {
    const auto bob = Clip(R"({"name": "bob", "length": 1, "loop": true, "events": [{"t": 0.5, "name": "hit"}],
        "tracks": {"Body": [{"t": 0, "pos": [0, 0, 0]}, {"t": 0.5, "pos": [0, 0.4, 0]}]}})");
    std::string posedNames, unposedNames;
    for (bool posing : {true, false}) {
        Engine::ResetForTests();
        SceneManager::CreateScene("Test");
        AnimationPlayback::SetPosing(posing);
        MakeFigure();
        player->clips = {{bob}};
        player->Play("bob");
        StepSeconds(2.25f);
        // After 2.25 s the clip is 0.25 into its third pass. With posing the body stands at 1 +
        // 0.2; without it the body keeps the first key's offset of 0, at height 1.
        EXPECT_NEAR(body->transform().localPosition().y, posing ? 1.2f : 1.0f, 1e-3f) << posing;
        EXPECT_EQ(player->completedLoops(), 2) << posing;
        EXPECT_NEAR(player->normalizedTime(), 0.25f, 1e-3f) << posing;
        (posing ? posedNames : unposedNames) = events->Names();
    }
    // Posing is a static switch and the loop leaves it off, so it is turned on again for whatever
    // runs next.
    AnimationPlayback::SetPosing(true);
    EXPECT_EQ(posedNames, "hithit");
    EXPECT_EQ(unposedNames, posedNames);
}

TEST_F(AnimPlayerTest, PrefabPlayersUseTheClipLibrary) {
    RegisterEngineComponents();
    // The library supplies the clips and the prefix goes before their names, so idle becomes
    // Knight_idle. The entry under "clips" takes the library's attack and gives it a new length
    // and its own events under the name Knight_attack.
    const auto json = nlohmann::json::parse(R"({
        "name": "Knight", "children": [{"name": "Body", "position": [0, 1, 0], "children": [{"name": "ArmR"}]}],
        "components": [{"type": "VertexAnimationPlayer", "library": "Anim/Humanoid", "prefix": "Knight_", "defaultClip": "Knight_run",
                        "clips": [{"from": "Anim/Humanoid#attack", "name": "Knight_attack", "length": 1.6,
                                   "events": [{"t": 0.7, "name": "BaseAttackEvt", "float": 1}, {"t": 0.7, "name": "SkillSoundEvt", "string": "Sound/hit"}]}]}]})");
    GameObject* tmpl = PrefabLoader::BuildTemplate(json, "Knight.json");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(log.Contains("Knight.json"));
    GameObject* knight = GameObject::Instantiate(tmpl);
    auto* p = knight->GetComponent<VertexAnimationPlayer>();
    auto* ev = knight->AddComponent<EventLog>();
    ASSERT_NE(p, nullptr);
    for (const char* name : {"Knight_idle", "Knight_run", "Knight_attack", "Knight_victory", "Knight_die", "Knight_skill"}) EXPECT_TRUE(p->HasClip(name)) << name;
    EXPECT_FLOAT_EQ(p->GetClipLength("Knight_attack"), 1.6f);

    // The run bobs the body.
    float low = 10, high = -10;
    for (int i = 0; i < 30; ++i) {
        Step();
        const float y = knight->transform().Find("Body")->localPosition().y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // Nothing has called Play yet, so the run was started by the prefab's defaultClip.
    EXPECT_EQ(p->currentClipName(), "Knight_run");
    EXPECT_GT(high - low, 0.05f);

    // The re-timed attack raises its own events, twice per 3.2 s.
    p->Play("Knight_attack");
    // 3.2 s is two passes of 1.6 s, so the events at 0.7 s fire at 0.7 and 2.3 s. Both share that
    // time and keep their listed order, which is why the last one logged is SkillSoundEvt.
    StepSeconds(3.2f);
    EXPECT_EQ(ev->Count("BaseAttackEvt"), 2);
    EXPECT_EQ(ev->Count("SkillSoundEvt"), 2);
    EXPECT_EQ(ev->events.back().stringParameter, "Sound/hit");

    // A broken clip entry is reported with the file and key; loading goes on.
    const auto bad = nlohmann::json::parse(R"({"name": "Bad", "components": [{"type": "VertexAnimationPlayer", "clips": [{"from": "Anim/Humanoid#fly"}]}]})");
    EXPECT_NE(PrefabLoader::BuildTemplate(bad, "Bad.json"), nullptr);
    EXPECT_TRUE(log.Contains("Bad.json"));
}

// Walks one state machine through each kind of condition: clip end, trigger, integer comparison
// and a bool that applies from any state. The steps depend on each other, since each starts in the
// state the previous one reached.
TEST_F(AnimPlayerTest, AnimatorFollowsParametersAndClipEnds) {
    GameObject* go = GameObject::Create("Monster");
    GameObject::Create("Body", &go->transform());
    auto* anim = go->AddComponent<Animator>();
    std::string err;
    anim->controller.controller = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "run", "type": "trigger"}, {"name": "dead", "type": "bool"}, {"name": "mode", "type": "int"}],
        "defaultState": "Appear",
        "states": [{"name": "Appear", "clip": "pop"}, {"name": "Idle", "clip": "loop"}, {"name": "Run", "clip": "loop"},
                   {"name": "Special", "clip": "loop"}, {"name": "Dead"}],
        "transitions": [{"from": "Any", "to": "Dead", "conditions": [{"param": "dead"}]},
                        {"from": "Appear", "to": "Idle", "exitTime": 1},
                        {"from": "Idle", "to": "Run", "conditions": [{"param": "run"}]},
                        {"from": "Run", "to": "Special", "conditions": [{"param": "mode", "mode": "greater", "value": 1}]},
                        {"from": "Special", "to": "Idle", "conditions": [{"param": "run"}]}]})"),
                                                               err);
    ASSERT_NE(anim->controller.controller, nullptr) << err;
    anim->clips = {{Clip(R"({"name": "pop", "length": 0.5})")}, {Clip(R"({"name": "loop", "length": 1, "loop": true})")}};

    Step();
    EXPECT_EQ(anim->currentStateName(), "Appear");
    anim->SetTrigger("run");  // not taken from Appear: it waits
    int frames = 0;
    // The limit of 60 frames turns a transition that never happens into a failed check instead of
    // an endless loop.
    while (anim->currentStateName() == "Appear" && frames < 60) {
        Step();
        ++frames;
    }
    EXPECT_EQ(anim->currentStateName(), "Idle");  // at the clip's end
    // The 0.5 s clip takes 30 frames at 60 per second, and one was already stepped before the
    // loop.
    EXPECT_NEAR(frames, 29, 1);
    Step();
    EXPECT_EQ(anim->currentStateName(), "Run");  // the waiting trigger, now used up
    EXPECT_EQ(anim->currentClipName(), "loop");
    // The "greater" comparison is strict: 1 does not pass a threshold of 1, and 2 does.
    anim->SetInteger("mode", 1);
    Step();
    EXPECT_EQ(anim->currentStateName(), "Run");
    anim->SetInteger("mode", 2);
    Step();
    EXPECT_EQ(anim->currentStateName(), "Special");
    // Special leaves for Idle on the same run trigger, so a trigger that had not been used up on
    // the way to Run would show here as a change of state.
    StepSeconds(1);
    EXPECT_EQ(anim->currentStateName(), "Special");  // the trigger did not linger
    EXPECT_GT(anim->normalizedTime(), 0.9f);
    anim->SetBool("dead", true);
    Step();
    EXPECT_EQ(anim->currentStateName(), "Dead");
    EXPECT_TRUE(anim->GetBool("dead"));
    EXPECT_TRUE(anim->Play("Idle"));
    Step();
    EXPECT_EQ(anim->currentStateName(), "Dead");  // Any → Dead holds while dead is set
    EXPECT_FALSE(anim->Play("Nowhere"));
    anim->SetTrigger("jump");
    EXPECT_TRUE(log.Contains("unknown parameter 'jump'"));

    std::string error;
    // A transition to a state that is not defined rejects the whole controller: the result is null
    // and the reason is in the error text.
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})"), error), nullptr);
    EXPECT_NE(error.find("unknown state"), std::string::npos);
}

// Loads the controllers from the content folder instead of inline JSON, so renaming a state,
// trigger or clip there can break this test.
TEST_F(AnimPlayerTest, ContentControllersDriveTheDoorAndTheFarmers) {
    RegisterEngineComponents();
    const auto json = nlohmann::json::parse(R"({"name": "Gate", "children": [{"name": "Door"}],
        "components": [{"type": "Animator", "library": "Anim/CastleDoor", "controller": "Anim/CastleDoorStates"}]})");
    GameObject* gate = GameObject::Instantiate(PrefabLoader::BuildTemplate(json, "Gate.json"));
    auto* anim = gate->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    Step();
    EXPECT_EQ(anim->currentStateName(), "Closed");
    anim->Play("OpenDoor");
    StepSeconds(2);
    EXPECT_NEAR(gate->transform().Find("Door")->localPosition().y, 3.5f, 1e-3f);
    anim->Play("CloseDoor");
    // Only CloseDoor is requested; the controller has to move on to Closed by itself within the
    // second.
    StepSeconds(1);
    EXPECT_EQ(anim->currentStateName(), "Closed");
    EXPECT_NEAR(gate->transform().Find("Door")->localPosition().y, 0, 1e-3f);

    const auto farmerJson = nlohmann::json::parse(R"({"name": "Farmer", "children": [{"name": "Body"}, {"name": "LegL"}, {"name": "LegR"}],
        "components": [{"type": "Animator", "library": "Anim/Humanoid", "controller": "Anim/FarmerStates"}]})");
    GameObject* farmer = GameObject::Instantiate(PrefabLoader::BuildTemplate(farmerJson, "Farmer.json"));
    auto* fa = farmer->GetComponent<Animator>();
    Step();
    EXPECT_EQ(fa->currentStateName(), "Idle");
    // Each trigger has the same name as the clip it should start, and one Step must be enough to
    // get there from the state before it, including from run back to idle.
    for (const char* t : {"walk", "run", "idle"}) {
        fa->SetTrigger(t);
        Step();
        EXPECT_EQ(fa->currentClipName(), t);
    }
    EXPECT_FALSE(log.Contains("Farmer.json"));
    EXPECT_FALSE(log.Contains("Gate.json"));

    // Monsters: the Humanoid clips plus their coming and going; "appear" settles into "New State".
    const auto monsterJson = nlohmann::json::parse(R"({"name": "Monster", "children": [{"name": "Body"}],
        "components": [{"type": "Animator", "library": "Anim/Humanoid", "controller": "Anim/MonsterStates",
                        "clips": [{"from": "Anim/Monster#appear"}, {"from": "Anim/Monster#disappear"}]}]})");
    GameObject* monster = GameObject::Instantiate(PrefabLoader::BuildTemplate(monsterJson, "Monster.json"));
    auto* ma = monster->GetComponent<Animator>();
    ma->Play("appear");
    StepSeconds(1);
    EXPECT_EQ(ma->currentStateName(), "New State");
    EXPECT_EQ(ma->currentClipName(), "idle");
    // This searches for the bare word, so it also catches log lines that mention Monster without
    // the file name.
    EXPECT_FALSE(log.Contains("Monster"));
}

}  // namespace

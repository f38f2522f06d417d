// The event bus: order, signatures, removal, permanent names and the scene-load clean-up.
#include "support/EngineTest.h"

#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/EventSubscriptions.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using tolvane::MsgType;

namespace {
// Event handlers here append short texts to one shared list, and each test compares the list's
// whole content, so a wrong order, a wrong argument and a missed or doubled call all show in one
// comparison. The bus is reached through static calls and outlives a test, so the fixture resets
// it on both sides and empties the list before each test. Events are named either by a typed
// constant or by a plain string, and the two routes differ in when a wrong signature is caught.
std::vector<std::string> gHeard;

struct EndScreen {
    void WinGame(int32_t gold) { gHeard.push_back("end " + std::to_string(gold)); }
};
// Two handlers with different signatures on one object, so a test can offer a handler that does
// not match the event while the receiver stays the same.
struct CameraRig {
    void BattleEnd(int32_t gold) { gHeard.push_back("camera " + std::to_string(gold)); }
    void Buy(int64_t id, int32_t cell) { gHeard.push_back("buy " + std::to_string(id) + "@" + std::to_string(cell)); }
};

class EventBusTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventBus::Reset();
        gHeard.clear();
    }
    void TearDown() override {
        // The receivers were locals of the test body and are already destroyed here, so their
        // registrations must go before anything else can broadcast.
        EventBus::Reset();
        EngineTest::TearDown();
    }
};
}  // namespace

TEST_F(EventBusTest, BattleWinReachesBothHandlersInRegistrationOrder) {
    EndScreen end;
    CameraRig cam;
    EXPECT_TRUE(EventBus::AddListener(MsgType::BATTLE_WIN, &end, &EndScreen::WinGame));
    EXPECT_TRUE(EventBus::AddListener(MsgType::BATTLE_WIN, &cam, &CameraRig::BattleEnd));
    EventBus::Broadcast(MsgType::BATTLE_WIN, int32_t{120});
    EXPECT_EQ(gHeard, (std::vector<std::string>{"end 120", "camera 120"}));
    EventBus::Broadcast(MsgType::BATTLE_LOSE, int32_t{1});  // nobody listens: nothing happens
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(EventBusTest, StringKeyedMismatchesAreRefusedWithBothNamed) {
    // Typed events cannot mismatch (that fails to compile); callers by name are checked at run time.
    const std::string buy = MsgType::BUY_SOLDIER;
    CameraRig cam;
    // The first listener fixes the signature for the name: (int64, int32) from here on.
    ASSERT_TRUE(EventBus::AddListener(MsgType::BUY_SOLDIER, &cam, &CameraRig::Buy));
    // The string overload accepts this at compile time, so the refusal shows only as a false
    // result and a log line.
    EXPECT_FALSE(EventBus::AddListener(buy, &cam, &CameraRig::BattleEnd));
    EXPECT_TRUE(log.Contains("'buy_soldier' has the signature (int32) but its listeners take (int64, int32)"));
    log.Clear();
    // Nothing is converted on the string route: 7 does not become an int64, and the listener is
    // not called at all.
    EventBus::Broadcast(buy, 7, 3);  // int, int: the unit ID must be int64
    EXPECT_TRUE(log.Contains("'buy_soldier' has the signature (int32, int32) but its listeners take (int64, int32)"));
    EXPECT_TRUE(gHeard.empty()) << "never a silent call with the wrong arguments";
    log.Clear();
    EventBus::Broadcast(buy, int64_t{7}, int32_t{3});
    EventBus::Broadcast(MsgType::BUY_SOLDIER, 8, 4);  // the typed event converts its arguments
    EXPECT_EQ(gHeard, (std::vector<std::string>{"buy 7@3", "buy 8@4"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(EventBusTest, RemovalRulesAndEmptyEntriesLeave) {
    CameraRig cam;
    EXPECT_FALSE(EventBus::RemoveListener(MsgType::BATTLE_WIN, &cam, &CameraRig::BattleEnd));
    EXPECT_TRUE(log.Contains("has no listeners"));
    EventBus::AddListener(MsgType::BATTLE_WIN, &cam, &CameraRig::BattleEnd);
    const std::string win = MsgType::BATTLE_WIN;
    // The name has a listener, but not this one. The call fails and leaves BattleEnd registered,
    // which the next removal proves by succeeding.
    EXPECT_FALSE(EventBus::RemoveListener(win, &cam, &CameraRig::Buy));
    EXPECT_TRUE(EventBus::RemoveListener(MsgType::BATTLE_WIN, &cam, &CameraRig::BattleEnd));
    EXPECT_EQ(EventBus::ListenerCount(MsgType::BATTLE_WIN), 0u);
    // The entry left: a new signature may now register under the name.
    EXPECT_TRUE(EventBus::AddListener(win, &cam, &CameraRig::Buy));
}

TEST_F(EventBusTest, HandlersMayBroadcastAndRemoveDuringABroadcast) {
    struct Chain {
        void First() {
            gHeard.push_back("first");
            // The nested broadcast runs to its end inside First, which is why "gold" is already in
            // the list when the outer broadcast goes on.
            EventBus::Broadcast(MsgType::REFRESH_GOLD);
            // Second is registered but has not had its turn yet. Removing it now must also hold
            // for the broadcast under way, so "second" is never heard.
            EventBus::RemoveListener(MsgType::HIDE_GUIDE, this, &Chain::Second);
        }
        void Second() { gHeard.push_back("second"); }
        void Gold() { gHeard.push_back("gold"); }
    } c;
    EventBus::AddListener(MsgType::HIDE_GUIDE, &c, &Chain::First);
    EventBus::AddListener(MsgType::HIDE_GUIDE, &c, &Chain::Second);
    EventBus::AddListener(MsgType::REFRESH_GOLD, &c, &Chain::Gold);
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"first", "gold"}));
    // Only First is left under the name.
    EXPECT_EQ(EventBus::ListenerCount(MsgType::HIDE_GUIDE), 1u);
}

TEST_F(EventBusTest, SceneLoadDropsAllButPermanentNames) {
    EndScreen end;
    CameraRig cam;
    // The mark is the only thing that sets this name apart from BUY_SOLDIER, whose listener is
    // dropped below.
    EventBus::MarkAsPermanent(MsgType::BATTLE_WIN);
    EventBus::AddListener(MsgType::BATTLE_WIN, &end, &EndScreen::WinGame);
    EventBus::AddListener(MsgType::BUY_SOLDIER, &cam, &CameraRig::Buy);
    SceneManager::CreateScene("Other");
    EventBus::Cleanup();
    EXPECT_EQ(EventBus::ListenerCount(MsgType::BATTLE_WIN), 1u);
    EXPECT_EQ(EventBus::ListenerCount(MsgType::BUY_SOLDIER), 0u);
}

// The clean-up runs on a real scene load, not only when called: the bus's scene watcher is in place.
TEST_F(EventBusTest, LoadingASceneFileCleansUpTheBus) {
    EndScreen end;
    CameraRig cam;
    EventBus::MarkAsPermanent(MsgType::BATTLE_WIN);
    EventBus::AddListener(MsgType::BATTLE_WIN, &end, &EndScreen::WinGame);
    EventBus::AddListener(MsgType::BUY_SOLDIER, &cam, &CameraRig::Buy);
    ASSERT_TRUE(SceneManager::LoadScene("HpBarDemo"));
    Step();
    // Confirms that the switch really happened; otherwise the counts below would say nothing about
    // a scene load.
    ASSERT_EQ(SceneManager::GetActiveScene().name, "HpBarDemo");
    EXPECT_EQ(EventBus::ListenerCount(MsgType::BATTLE_WIN), 1u);
    EXPECT_EQ(EventBus::ListenerCount(MsgType::BUY_SOLDIER), 0u);
}

TEST_F(EventBusTest, SubscriptionsEndExactlyTheirOwnHandlersOnce) {
    // The subscriptions are a member, so they end when their owner is destroyed.
    struct Screen {
        engine::EventSubscriptions events;
        std::string tag;
        void Win(int32_t gold) { gHeard.push_back(tag + " " + std::to_string(gold)); }
        void Arrived() { gHeard.push_back(tag + " arrived"); }
    };
    // Held by pointer so that it can be destroyed in mid-test while b lives on.
    auto a = std::make_unique<Screen>();
    a->tag = "a";
    a->events.Listen(MsgType::BATTLE_WIN, a.get(), &Screen::Win);
    a->events.Listen(MsgType::CAMERA_ARRIVED, a.get(), &Screen::Arrived);
    // A lambda has no receiver object; it belongs to a's subscriptions and ends with them.
    a->events.Listen(MsgType::BATTLE_WIN, [](int32_t gold) { gHeard.push_back("lambda " + std::to_string(gold)); });
    // The copy takes the tag only. If it shared the subscriptions, destroying either object would
    // end the other's handlers.
    Screen b = *a;  // a copy starts without subscriptions
    b.tag = "b";
    EXPECT_EQ(b.events.size(), 0u);
    b.events.Listen(MsgType::BATTLE_WIN, &b, &Screen::Win);
    EXPECT_TRUE(EventBus::IsPermanent(MsgType::BATTLE_WIN)) << "listening marks the name permanent";

    // A scene load keeps them; each handler hears the event once, in registration order.
    SceneManager::CreateScene("Other");
    EventBus::Cleanup();
    EventBus::Broadcast(MsgType::BATTLE_WIN, 5);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a 5", "lambda 5", "b 5"}));

    // Destroying one owner ends its handlers only; ending them again (or after a reset) is quiet.
    a.reset();
    gHeard.clear();
    EventBus::Broadcast(MsgType::BATTLE_WIN, 6);
    EventBus::Broadcast(MsgType::CAMERA_ARRIVED);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b 6"}));
    // The only listener for this name was a's, so nothing remains.
    EXPECT_EQ(EventBus::ListenerCount(MsgType::CAMERA_ARRIVED), 0u);
    // The reset takes b's handler away without b.events being told, so both Clear calls below find
    // nothing to remove and must not log an error.
    EventBus::Reset();
    b.events.Clear();
    b.events.Clear();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

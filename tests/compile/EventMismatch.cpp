// Compiled by the build tests: as it stands it must compile; with FM_MISMATCH set to one of the
// cases below it must fail, with the event bus's own diagnostic.
#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/EventSubscriptions.h"

#include <cstdint>
#include <string>

using engine::EventBus;
using tolvane::MsgType;

namespace {
struct Shop {
    void Buy(int64_t, int32_t) {}
    void Gold(int32_t) {}
    void Cell(int64_t&, int32_t) {}
};
}  // namespace

void EventProbe() {
    Shop shop;
    engine::EventSubscriptions events;
    events.Listen(MsgType::BUY_SOLDIER, &shop, &Shop::Buy);
    EventBus::Broadcast(MsgType::BUY_SOLDIER, int64_t{7}, 3);
    EventBus::Broadcast(MsgType::BATTLE_WIN, 20);
    EventBus::Broadcast(std::string("buy_soldier"), 7, 3);  // by name: checked at run time, compiles
#if FM_MISMATCH == 1
    EventBus::Broadcast(MsgType::BUY_SOLDIER, int64_t{7});  // one argument short
#elif FM_MISMATCH == 2
    EventBus::Broadcast(MsgType::BATTLE_WIN, std::string("20"));  // a string for the gold
#elif FM_MISMATCH == 3
    events.Listen(MsgType::BUY_SOLDIER, &shop, &Shop::Gold);  // a listener of another event's shape
#elif FM_MISMATCH == 4
    EventBus::AddListener(MsgType::BUY_SOLDIER, &shop, &Shop::Cell);  // would write into the sender's value
#endif
}

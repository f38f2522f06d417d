// Object identity and the weak-reference slot table.
#include "platform/Object.h"

namespace engine {

namespace {
// Gives each object a never-reused instance id and a slot that later objects may reuse.
int gNextInstanceId = 1;
}

uint32_t ObjectSlots::Acquire(Object* o) {
    ++sLive;
    if (!sFree.empty()) {
        const uint32_t i = sFree.back();
        sFree.pop_back();
        sSlots[i].object = o;
        return i;
    }
    sSlots.push_back(Slot{o, 1});
    return static_cast<uint32_t>(sSlots.size() - 1);
}

void ObjectSlots::Release(uint32_t index) {
    --sLive;
    sSlots[index].object = nullptr;
    // Moving the generation on before the index is reused outdates old references: a Ref holding
    // slot 5, generation 1 fails once the slot is at 2.
    ++sSlots[index].generation;
    sFree.push_back(index);
}

Object::Object() : mInstanceId(gNextInstanceId++), mSlot(ObjectSlots::Acquire(this)) {}

Object::Object(const Object& other) : mName(other.mName), mInstanceId(gNextInstanceId++), mSlot(ObjectSlots::Acquire(this)) {}

Object::~Object() { ObjectSlots::Release(mSlot); }

}  // namespace engine

#include "engine/scene/Object.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Failure.h"
#include "engine/core/Log.h"

namespace ink {
namespace detail {
HandleTable g_handles;
}  // namespace detail

namespace {
using Slot = detail::HandleSlot;
struct Registry {
    Registry() { Publish(); }
    ~Registry() { detail::g_handles = {}; }
    // Called after every change that may move or resize `slots`.
    void Publish() { detail::g_handles = {slots.data(), slots.size()}; }
    std::vector<Slot> slots{Slot{}};  // slot 0 is the none handle
    // A min-heap: the lowest free slot is taken first, so that the slots in
    // use gather at the front and the free rest can be cut.
    std::vector<uint32_t> freeSlots;
    uint32_t generationFloor = 1;  // a slot made at the end starts here: past every cut slot's
    size_t live = 0;
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

Object::Object() {
    Registry& r = Reg();
    uint32_t slot;
    if (!r.freeSlots.empty()) {
        std::pop_heap(r.freeSlots.begin(), r.freeSlots.end(), std::greater<>{});
        slot = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({nullptr, r.generationFloor});
        r.Publish();
    }
    r.slots[slot].object = this;
    id_ = {slot, r.slots[slot].generation};
    ++r.live;
}

Object::~Object() {
    Registry& r = Reg();
    Slot& s = r.slots[id_.slot];
    s.object = nullptr;
    ++detail::g_liveChanges;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    r.freeSlots.push_back(id_.slot);
    std::push_heap(r.freeSlots.begin(), r.freeSlots.end(), std::greater<>{});
    --r.live;
}

size_t Object::SlotCapacity() { return Reg().slots.capacity(); }

void Object::ReleaseIdleSlots() {
    Registry& r = Reg();
    size_t end = r.slots.size();
    while (end > 1 && !r.slots[end - 1].object) {
        const uint32_t next = r.slots[end - 1].generation + 1;
        if (next > r.generationFloor) r.generationFloor = next;
        --end;
    }
    if (end < r.slots.size()) {
        r.slots.resize(end);
        r.freeSlots.erase(std::remove_if(r.freeSlots.begin(), r.freeSlots.end(), [end](uint32_t s) { return s >= end; }),
                          r.freeSlots.end());
        std::make_heap(r.freeSlots.begin(), r.freeSlots.end(), std::greater<>{});
    }
    r.slots.shrink_to_fit();
    r.Publish();
    r.freeSlots.shrink_to_fit();
}

size_t Object::LiveCount() { return Reg().live; }

namespace detail {
void DeadHandle(const std::type_info& type) {
    const std::string text = "a handle to a destroyed " + TypeName(type) + " was dereferenced";
#ifndef NDEBUG
    std::fprintf(stderr, "%s\n", text.c_str());
    assert(!"a handle to a destroyed object was dereferenced (see the line above)");
#endif
    Log::Error(text);
    throw RunAborted(text);
}
}  // namespace detail

}  // namespace ink

// Slot table with generations and a free list.
#include "engine/ObjectTable.h"

#include <cassert>
#include <vector>

namespace Engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so {0, 0} stays "none"
    std::vector<std::uint32_t> freeSlots;
    int live = 0;
};

// Built on first use, so an object constructed during static initialisation still finds a ready
// table.
Table& GetTable() {
    static Table table;
    return table;
}

}  // namespace

ObjectId ObjectTable::Add(Object* object) {
    Table& t = GetTable();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        // The most recently freed slot is reused first, and it keeps the generation Remove gave
        // it.
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = object;
    ++t.live;
    return ObjectId{index, t.slots[index].generation};
}

void ObjectTable::Remove(ObjectId id) {
    Table& t = GetTable();
    assert(id.index < t.slots.size() && t.slots[id.index].generation == id.generation &&
           "ObjectTable::Remove: id does not name a live object");
    Slot& slot = t.slots[id.index];
    slot.object = nullptr;
    // Outdates every id handed out for this use of the slot. If {5, 1} is removed, the next object
    // there gets {5, 2}, and {5, 1} no longer matches.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // wrapped: keep 0 meaning "none"
    t.freeSlots.push_back(id.index);
    --t.live;
}

Object* ObjectTable::Resolve(ObjectId id) noexcept {
    const Table& t = GetTable();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    // The none id {0, 0} also ends as nullptr, since slot 0 stays at generation 1.
    return slot.generation == id.generation ? slot.object : nullptr;
}

int ObjectTable::LiveCount() noexcept {
    return GetTable().live;
}

}  // namespace Engine

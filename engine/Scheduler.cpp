// Routine bookkeeping. Entries are resumed in start order; stopped entries are destroyed as
// soon as they are not running and removed from the list after each pass.
#include "engine/Scheduler.h"

#include "engine/CallbackGuard.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ObjectTable.h"

#include <fmt/format.h>
#include <algorithm>

namespace Engine {

// Keeps coroutines in a list and resumes them once their wait is over. Start runs a routine at
// once; Resume then either finishes it or has Arm note the frame, tick and time the wait counts
// from, and RunFixedTick and RunDue test those notes in later passes. Finish destroys the
// coroutine but leaves a dead entry, which Compact erases at the end of a pass, so indices hold
// while the list is walked. An executing coroutine must not be destroyed, so stopping one only
// sets a flag that Resume acts on.
Scheduler::~Scheduler() {
    for (Entry& e : entries)
        if (e.coroutine) e.coroutine.destroy();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    Entry entry;
    entry.id = nextId++;
    entry.owner = &owner;
    entry.ownerId = owner.GetId();
    entry.coroutine = routine.Release();
    // An empty routine is neither listed nor counted, and the caller gets a default handle.
    if (!entry.coroutine) return {};
    entries.push_back(entry);
    // Counted before the first resume, because a routine that ends without waiting goes straight
    // through Finish, which lowers the count again.
    ++owner.routineCount;
    // Resume through the index: the routine may start others, which reallocates `entries`.
    size_t index = entries.size() - 1;
    RoutineHandle handle{entries[index].id};
    if (!Resume(entries[index])) return handle;
    return handle;
}

void Scheduler::Stop(RoutineHandle handle) {
    if (handle.IsNone()) return;
    for (Entry& e : entries)
        if (e.id == handle.id && e.coroutine) {
            e.stopRequested = true;
            if (!e.running) Finish(e);
            return;
        }
}

void Scheduler::StopAll(Component& owner) {
    if (owner.routineCount == 0) return;
    // The id is compared as well as the address, since a later component may be created where a
    // destroyed one stood.
    for (Entry& e : entries)
        if (e.owner == &owner && e.coroutine && e.ownerId == owner.GetId()) {
            e.stopRequested = true;
            if (!e.running) Finish(e);
        }
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    if (handle.IsNone()) return false;
    // A routine asked to stop while it executes already answers false here, though its coroutine
    // lives until it next suspends.
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.id == handle.id && e.coroutine && !e.stopRequested;
    });
}

int Scheduler::GetRunningCount() const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) {
        return e.coroutine && !e.stopRequested;
    }));
}

void Scheduler::RunFixedTick() {
    ++fixedTicks;
    // Routines started during the pass are appended beyond this count, so they wait for a later
    // pass.
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (!e.coroutine || e.running || e.coroutine.promise().wait != WaitKind::FixedTick)
            continue;
        // A wait armed in tick 5 has waitTick 5: it is skipped while fixedTicks is 5 and resumed
        // in tick 6, so a routine advances at most one wait per tick.
        if (e.waitTick >= fixedTicks) continue;
        Resume(entries[i]);
    }
    Compact();
}

bool Scheduler::IsDue(const Entry& e) const {
    // A wait armed in frame 10 is due in frame 11 at the earliest, so even a wait of zero seconds
    // lasts until the next frame.
    if (!e.coroutine || e.running || e.waitFrame >= clock.GetFrameCount()) return false;
    const Routine::promise_type& p = e.coroutine.promise();
    switch (p.wait) {
        case WaitKind::Frame:
            return true;
        case WaitKind::GameSeconds:
            return clock.GetTime() >= e.until;
        case WaitKind::RealSeconds:
            return clock.GetRealtimeSinceStartup() >= e.until;
        case WaitKind::Predicate:
            return true;  // the predicate is checked by RunDue
        // Tick waits are served by RunFixedTick alone; answering true here would resume them once
        // per frame as well.
        case WaitKind::FixedTick:
        case WaitKind::None:
            return false;
    }
    return false;
}

void Scheduler::RunDue() {
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (!IsDue(entries[i])) continue;
        Routine::promise_type& p = entries[i].coroutine.promise();
        if (p.wait == WaitKind::Predicate) {
            bool ready = false;
            Entry& e = entries[i];
            // An empty predicate counts as fulfilled.
            bool ok = Guard([&] { ready = !p.predicate || p.predicate(); },
                            [&] {
                                return fmt::format("a routine's wait condition on '{}'",
                                                   e.owner->GetName());
                            });
            // A condition that failed ends its routine without resuming it; otherwise it would be
            // evaluated again in every later frame.
            if (!ok) {
                Finish(entries[i]);
                continue;
            }
            if (!ready) continue;
        }
        Resume(entries[i]);
    }
    Compact();
}

bool Scheduler::Resume(Entry& entryRef) {
    // The routine may start routines of its own, which may move `entries`: find the entry
    // again by id afterwards.
    std::uint64_t id = entryRef.id;
    Routine::Handle coroutine = entryRef.coroutine;
    Component* owner = entryRef.owner;
    // While this is set, Stop and StopAll only leave a request, the passes skip the entry and
    // Compact erases nothing, so the search below finds the entry again.
    entryRef.running = true;
    coroutine.resume();

    auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
    Entry& entry = *it;
    entry.running = false;
    Routine::promise_type& p = coroutine.promise();
    if (coroutine.done()) {
        if (p.error)
            LogEscapedException(
                fmt::format("a routine of {} on '{}'", owner->GetTypeName(), owner->GetName()),
                p.error);
        Finish(entry);
        return false;
    }
    // The stop came while the routine was executing; now that it is suspended, its coroutine can
    // be destroyed.
    if (entry.stopRequested) {
        Finish(entry);
        return false;
    }
    Arm(entry);
    return true;
}

void Scheduler::Arm(Entry& entry) {
    const Routine::promise_type& p = entry.coroutine.promise();
    entry.waitFrame = clock.GetFrameCount();
    entry.waitTick = fixedTicks;
    // With game time 12.0 and a wait of 1.5 seconds, the routine is due once the time reaches
    // 13.5. Frame, tick and predicate waits leave `until` unused.
    if (p.wait == WaitKind::GameSeconds) entry.until = clock.GetTime() + p.seconds;
    if (p.wait == WaitKind::RealSeconds) entry.until = clock.GetRealtimeSinceStartup() + p.seconds;
}

void Scheduler::Finish(Entry& entry) {
    if (!entry.coroutine) return;
    entry.coroutine.destroy();
    entry.coroutine = nullptr;
    entry.stopRequested = true;
    // The owner may already be gone when the world tears down; only touch it while alive.
    if (ObjectTable::Resolve(entry.ownerId) && entry.owner->routineCount > 0)
        --entry.owner->routineCount;
    needsCompact = true;
}

void Scheduler::Compact() {
    if (!needsCompact) return;
    // Erasing now would shift the indices of a pass that is still in progress further up the call
    // stack. needsCompact stays set, so a later pass does the work.
    if (std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.running; }))
        return;
    std::erase_if(entries, [](const Entry& e) { return !e.coroutine; });
    needsCompact = false;
}

}  // namespace Engine

// Runs the timed routines of all components: starts them, resumes them when their wait is
// over, stops them by handle or with their owner. Exceptions escaping a routine are logged
// and end that routine. Main thread only.
#pragma once

#include "engine/ObjectId.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Clock;
class Component;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `routine` at once up to its first wait. Returns a handle that names it (a routine
    // that finished without waiting gets a handle that names nothing live).
    RoutineHandle Start(Component& owner, Routine routine);
    // Stops the routine where it is; a routine stopping itself ends at its next wait.
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    int GetRunningCount() const;

    // Frame phases.
    void RunFixedTick();
    void RunDue();

private:
    struct Entry {
        std::uint64_t id = 0;
        Component* owner = nullptr;
        ObjectId ownerId;
        Routine::Handle coroutine;
        double until = 0.0;
        std::uint64_t waitFrame = 0;
        std::uint64_t waitTick = 0;
        bool running = false;
        bool stopRequested = false;
    };

    // Resumes one entry; returns false when the routine is over (finished, failed, stopped).
    bool Resume(Entry& entry);
    void Arm(Entry& entry);
    void Finish(Entry& entry);
    bool IsDue(const Entry& entry) const;
    void Compact();

    const Clock& clock;
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    std::uint64_t fixedTicks = 0;
    bool needsCompact = false;
};

}  // namespace Engine

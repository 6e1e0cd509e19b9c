// Double-buffered queue: posting holds the lock only to push.
#include "engine/MainThreadQueue.h"

#include "engine/CallbackGuard.h"

namespace Engine {

bool MainThreadQueue::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex);
        if (closed) return false;
        pending.push_back(std::move(work));
    }
    // The lock is already released here, so a woken waiter does not run straight into a held
    // mutex.
    posted.notify_all();
    return true;
}

void MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex);
        if (pending.empty()) return;
        // Taking the batch by swap lets the work run unlocked: a callback that calls Post would
        // otherwise deadlock on this non-recursive mutex.
        running.swap(pending);
    }
    for (auto& work : running)
        if (work) Guard(work, [] { return "work posted to the main thread"; });
    running.clear();
}

void MainThreadQueue::Close() {
    {
        std::lock_guard lock(mutex);
        closed = true;
        pending.clear();
    }
    // Wakes WaitForWork, whose predicate also accepts closed; with pending just cleared, it
    // returns false without using up its limit.
    posted.notify_all();
}

bool MainThreadQueue::IsEmpty() const {
    std::lock_guard lock(mutex);
    return pending.empty();
}

bool MainThreadQueue::WaitForWork(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex);
    posted.wait_for(lock, limit, [this] { return !pending.empty() || closed; });
    return !pending.empty();
}

}  // namespace Engine

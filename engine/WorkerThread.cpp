// The background thread's queue.
#include "engine/WorkerThread.h"

#include "engine/Log.h"

#include <exception>

namespace Engine {

// Post appends under the mutex and wakes Run, which takes one item at a time from the front and
// calls it unlocked. The thread is the last member declared, so the mutex, queue and flags exist
// before Run starts.
WorkerThread::WorkerThread() : thread([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
    {
        // Set under the lock, so Run cannot miss it between its check and its sleep.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void WorkerThread::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(work));
    }
    wake.notify_one();
}

void WorkerThread::WaitIdle() {
    std::unique_lock lock(mutex);
    // An item being run has already left the queue; busy accounts for it.
    idle.wait(lock, [this] { return queue.empty() && !busy; });
}

void WorkerThread::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty()) return;  // stopping, and nothing left to run
        std::function<void()> work = std::move(queue.front());
        queue.pop_front();
        busy = true;
        // Lets the work itself call Post without deadlock.
        lock.unlock();
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error("WORKER: background work failed: {}", e.what());
        } catch (...) {
            Log::Error("WORKER: background work failed with an unknown error");
        }
        lock.lock();
        busy = false;
        if (queue.empty()) idle.notify_all();
    }
}

}  // namespace Engine

// Work posted from other threads to run on the main thread, in the frame's queue phase.
// Post may be called from any thread, also after the world is gone (the work is dropped).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

class MainThreadQueue {
public:
    // Queues `work`; returns false when the queue was closed (the world shut down).
    bool Post(std::function<void()> work);
    // Main thread: runs everything posted so far, in order, each inside the engine's
    // exception boundary. Work posted while draining runs in the next frame.
    void Drain();
    // Main thread, at shutdown: later posts are dropped.
    void Close();
    bool IsEmpty() const;
    // Blocks until work is pending or the queue is closed, or at most `limit`; true when
    // work is pending. For a host with nothing else to do until a background step answers.
    bool WaitForWork(std::chrono::milliseconds limit) const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable posted;
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void()>> running;
    bool closed = false;
};

}  // namespace Engine

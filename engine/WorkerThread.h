// One background thread that runs posted work in order: where service back ends run their
// asynchronous steps and continuations. The destructor runs what is still queued (also
// work posted by that work), then joins.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {

class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Any thread, also the worker itself. An exception escaping `work` is logged at error
    // level and the worker goes on.
    void Post(std::function<void()> work);
    // True on the worker's own thread.
    bool IsWorker() const { return std::this_thread::get_id() == thread.get_id(); }
    // Blocks until everything posted before the call has run. Not on the worker itself.
    void WaitIdle();

private:
    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace Engine

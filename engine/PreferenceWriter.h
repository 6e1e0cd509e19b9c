// The preference store's writer thread: takes snapshots handed over by the main thread and
// writes them through the back end, newest first, so the frame never waits for the disk.
#pragma once

#include "engine/IPreferenceBackend.h"
#include "engine/PreferenceSnapshot.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace Engine {

class PreferenceWriter {
public:
    // Starts the thread. `backend` must outlive the writer and must not be used by anyone
    // else while the writer exists.
    explicit PreferenceWriter(IPreferenceBackend& backend);

    // Writes the snapshot still waiting, if any, then stops and joins the thread. Returns as
    // soon as that last write returns.
    ~PreferenceWriter();

    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    // Hands `snapshot` to the thread and returns its ticket (1, 2, 3, ...). Never waits for
    // disk I/O, only for the short moment the thread holds the lock. A snapshot still
    // waiting from an earlier call is dropped: the newer one holds everything it had.
    // The copy goes into a snapshot the thread has finished with, so that a steady store
    // is copied without allocating. Call from one thread at a time (the main thread).
    std::uint64_t Submit(const PreferenceSnapshot& snapshot);

    // Blocks until the snapshot with `ticket`, or a newer one, has been through the back
    // end. Returns whether content at least as new as that snapshot is now stored. A ticket
    // of 0 or one never issued returns at once with true for 0 and false otherwise.
    // Any thread other than the writer's own.
    bool WaitFor(std::uint64_t ticket);

    // Whether the most recent write that finished succeeded (true before any write).
    // Any thread.
    bool IsLastWriteOk() const;

private:
    void Run();

    IPreferenceBackend& backend;

    mutable std::mutex mutex;
    std::condition_variable wake;      // the thread waits here for work or stop
    std::condition_variable finished;  // WaitFor waits here for a write to finish
    std::optional<PreferenceSnapshot> pending;
    std::optional<PreferenceSnapshot> spare;  // written already; its buffers are reused
    std::uint64_t pendingTicket = 0;
    std::uint64_t issuedTicket = 0;
    std::uint64_t writtenTicket = 0;  // newest ticket that went through the back end
    std::uint64_t storedTicket = 0;   // newest ticket that the back end stored
    bool lastWriteOk = true;
    int failedWritesInRow = 0;
    bool stopping = false;

    std::thread thread;  // last, so that everything above exists before the thread starts
};

}  // namespace Engine

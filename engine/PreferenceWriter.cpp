// The writer thread's loop and the hand-off between it and the main thread.
#include "engine/PreferenceWriter.h"

#include "engine/Log.h"

#include <exception>
#include <utility>

namespace Engine {

PreferenceWriter::PreferenceWriter(IPreferenceBackend& backend)
    : backend(backend), thread([this] { Run(); }) {}

PreferenceWriter::~PreferenceWriter() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

std::uint64_t PreferenceWriter::Submit(const PreferenceSnapshot& snapshot) {
    // Copy into a used snapshot outside the lock: assigning over strings that have the
    // room already costs no allocation, and the thread is never held up by the copy.
    PreferenceSnapshot buffer;
    {
        std::lock_guard lock(mutex);
        if (spare) {
            buffer = std::move(*spare);
            spare.reset();
        } else if (pending) {
            buffer = std::move(*pending);  // superseded by this one anyway
            pending.reset();
        }
    }
    buffer.entries = snapshot.entries;
    std::uint64_t ticket;
    {
        std::lock_guard lock(mutex);
        ticket = ++issuedTicket;
        pending = std::move(buffer);
        pendingTicket = ticket;
    }
    wake.notify_one();
    return ticket;
}

bool PreferenceWriter::WaitFor(std::uint64_t ticket) {
    std::unique_lock lock(mutex);
    if (ticket > issuedTicket) return false;
    finished.wait(lock, [&] { return writtenTicket >= ticket; });
    return storedTicket >= ticket;
}

bool PreferenceWriter::IsLastWriteOk() const {
    std::lock_guard lock(mutex);
    return lastWriteOk;
}

void PreferenceWriter::Run() {
    for (;;) {
        PreferenceSnapshot snapshot;
        std::uint64_t ticket;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return pending.has_value() || stopping; });
            if (!pending) return;  // stopping, and nothing left to write
            snapshot = std::move(*pending);
            pending.reset();
            ticket = pendingTicket;
        }

        bool ok = false;
        try {
            ok = backend.Write(snapshot);
        } catch (const std::exception& e) {
            Log::Error("PREFS: the store's back end failed while writing ({})", e.what());
        } catch (...) {
            Log::Error("PREFS: the store's back end failed while writing (unknown error)");
        }

        {
            std::lock_guard lock(mutex);
            writtenTicket = ticket;
            if (ok) storedTicket = ticket;
            lastWriteOk = ok;
            // One line when saving starts failing and one when it works again, however many
            // frames lie between: a full disk must not flood the log. Logged before waiters
            // wake, so that a failed Save has its line in the log when it returns.
            if (!ok && failedWritesInRow == 0)
                Log::Error(
                    "PREFS: could not save the preference store; the changes stay in memory and "
                    "the next change retries (check free space and the data folder's "
                    "permissions)");
            if (ok && failedWritesInRow > 0)
                Log::Info("PREFS: preference store saved again after {} failed write{}",
                          failedWritesInRow, failedWritesInRow == 1 ? "" : "s");
            failedWritesInRow = ok ? 0 : failedWritesInRow + 1;
            spare = std::move(snapshot);
        }
        finished.notify_all();
    }
}

}  // namespace Engine

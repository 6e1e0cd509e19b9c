// The ring of the latest log lines.
#include "engine/LogHistory.h"

#include "engine/ProcessStatics.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Engine {
namespace {

// Keeps the newest log lines in one process-wide ring whose fields are read and changed under its
// mutex. Record overwrites the slot at `next`; InOrder restores oldest-first order for Latest and
// for Enable when it resizes. The atomic flag sits outside the ring so that Record can return
// without locking while the history is off.
struct Ring {
    std::mutex mutex;
    std::vector<LogHistory::Line> lines;  // slots; reused, so a steady log allocates little
    std::size_t next = 0;                 // slot of the next line
    std::size_t filled = 0;               // slots holding a line
    std::uint64_t recorded = 0;
};

Ring& TheRing() {
    static Ring ring;
    return ring;
}

std::atomic<bool> enabled{false};

// Oldest first: the slots from `next` on, then those before it (once the ring went round).
std::vector<LogHistory::Line> InOrder(const Ring& ring) {
    std::vector<LogHistory::Line> ordered;
    ordered.reserve(ring.filled);
    // Until the ring is full the oldest line is in slot 0; after that it is in the slot due to be
    // overwritten. With 4 full slots and `next` at 1, the order is 1, 2, 3, 0. The caller must
    // hold the mutex.
    const std::size_t start = ring.filled < ring.lines.size() ? 0 : ring.next;
    for (std::size_t i = 0; i < ring.filled; ++i)
        ordered.push_back(ring.lines[(start + i) % ring.lines.size()]);
    return ordered;
}

const ProcessStatics::Registrar resetLogHistory([] { LogHistory::Disable(); });

}  // namespace

void LogHistory::Enable(std::size_t capacity) {
    // At least one slot keeps the modulo operations below from dividing by zero.
    capacity = std::max<std::size_t>(capacity, 1);
    Ring& ring = TheRing();
    std::lock_guard lock(ring.mutex);
    if (enabled.load() && capacity == ring.lines.size()) return;
    std::vector<Line> kept = InOrder(ring);
    if (kept.size() > capacity) kept.erase(kept.begin(), kept.end() - capacity);
    ring.filled = kept.size();
    kept.resize(capacity);
    ring.lines = std::move(kept);
    // The kept lines now start at slot 0, so the next free slot is `filled`, or 0 when full.
    // Shrinking 5 lines to 3 gives `filled` 3 and `next` 0.
    ring.next = ring.filled % capacity;
    enabled.store(true);
}

void LogHistory::Disable() {
    Ring& ring = TheRing();
    std::lock_guard lock(ring.mutex);
    enabled.store(false);
    ring.lines.clear();
    ring.lines.shrink_to_fit();
    ring.next = 0;
    ring.filled = 0;
    ring.recorded = 0;
}

bool LogHistory::IsEnabled() {
    return enabled.load(std::memory_order_relaxed);
}

void LogHistory::Record(LogLevel level, std::string_view line) {
    if (!enabled.load(std::memory_order_relaxed)) return;
    Ring& ring = TheRing();
    std::lock_guard lock(ring.mutex);
    if (ring.lines.empty()) return;  // disabled since the first look
    Line& slot = ring.lines[ring.next];
    slot.level = level;
    slot.text.assign(line);
    ring.next = (ring.next + 1) % ring.lines.size();
    ring.filled = std::min(ring.filled + 1, ring.lines.size());
    // Goes on rising after `filled` stops at the capacity, so overwrites still show as a change.
    ++ring.recorded;
}

std::vector<LogHistory::Line> LogHistory::Latest(std::size_t count) {
    Ring& ring = TheRing();
    std::lock_guard lock(ring.mutex);
    std::vector<Line> lines = InOrder(ring);
    if (lines.size() > count) lines.erase(lines.begin(), lines.end() - count);
    return lines;
}

std::uint64_t LogHistory::GetRecordedCount() {
    Ring& ring = TheRing();
    std::lock_guard lock(ring.mutex);
    return ring.recorded;
}

}  // namespace Engine

// The SDK's clock: Unix time in UTC, in milliseconds and in seconds. Every reading of the
// current time in the SDK and the game goes through here, so tests and tools can fix the
// instant. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace Tessel {

class AppUtils {
public:
    // Milliseconds from 1970-01-01T00:00:00 UTC to now: the total as a 64-bit float,
    // truncated to an integer (toward zero).
    static std::int64_t CurrentTimeMiliseconds();
    // CurrentTimeMiliseconds() / 1000, truncated: 999 ms after a whole second it still
    // answers that second.
    static std::int64_t CurrentTimeSeconds();

    // Replaces the system clock with `source`, which answers Unix milliseconds (a fraction
    // allowed), for tests and tools that need fixed instants. An empty function restores
    // the system clock; so does the reset of process-wide state between tests.
    static void SetClockSource(std::function<double()> source);
};

}  // namespace Tessel

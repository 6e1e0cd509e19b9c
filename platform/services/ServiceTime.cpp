// The services' clock texts.
#include "platform/services/ServiceTime.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>

namespace Platform {

// Takes time stamps from the system clock and turns them into UTC text.
std::int64_t ServiceTime::NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string ServiceTime::IsoText(std::int64_t unixMilliseconds) {
    // Rounds down rather than towards zero, so the millisecond part stays 0 to 999: -1 gives
    // second -1 and .999, not second 0 and -1.
    const std::int64_t seconds =
        unixMilliseconds >= 0 ? unixMilliseconds / 1000 : (unixMilliseconds - 999) / 1000;
    const std::time_t t = static_cast<std::time_t>(seconds);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03d}Z", fmt::gmtime(t),
                       static_cast<int>(unixMilliseconds - seconds * 1000));
}

}  // namespace Platform

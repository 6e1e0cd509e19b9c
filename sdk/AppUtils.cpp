// The Unix clock and its replaceable source.
#include "sdk/AppUtils.h"

#include "engine/ProcessStatics.h"

#include <chrono>

namespace Tessel {
namespace {

std::function<double()> clockSource;

const Engine::ProcessStatics::Registrar resetClock([] { clockSource = nullptr; });

double SystemMilliseconds() {
    using Milliseconds = std::chrono::duration<double, std::milli>;
    return std::chrono::duration_cast<Milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::int64_t AppUtils::CurrentTimeMiliseconds() {
    const double milliseconds = clockSource ? clockSource() : SystemMilliseconds();
    // A source out of the 64-bit range (or NaN) must not make the conversion undefined.
    constexpr double LIMIT = 9.2e18;
    if (!(milliseconds > -LIMIT && milliseconds < LIMIT)) return 0;
    return static_cast<std::int64_t>(milliseconds);
}

std::int64_t AppUtils::CurrentTimeSeconds() {
    return CurrentTimeMiliseconds() / 1000;
}

void AppUtils::SetClockSource(std::function<double()> source) {
    clockSource = std::move(source);
}

}  // namespace Tessel

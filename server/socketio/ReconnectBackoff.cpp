// Exponential reconnection delays with the reference client's randomisation.
#include "server/socketio/ReconnectBackoff.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SocketIo {
namespace {

// 2^40 times any delay of at least a millisecond is far past any cap a client would set, and
// still exact in a double.
constexpr int MAX_DOUBLINGS = 40;

}  // namespace

ReconnectBackoff::ReconnectBackoff(std::chrono::milliseconds delay,
                                   std::chrono::milliseconds delayMax, double randomizationFactor,
                                   std::uint64_t seed)
    : delay(delay), delayMax(delayMax), factor(randomizationFactor), generator(seed) {}

std::chrono::milliseconds ReconnectBackoff::Next() {
    // 53 random bits scaled to [0, 1): never 1, which a distribution's rounding may give.
    const double r = static_cast<double>(generator() >> 11) * 0x1.0p-53;
    const std::chrono::milliseconds next = Delay(attempts, r, delay, delayMax, factor);
    if (attempts < std::numeric_limits<int>::max()) ++attempts;
    return next;
}

std::chrono::milliseconds ReconnectBackoff::Delay(int attempt, double r,
                                                  std::chrono::milliseconds delay,
                                                  std::chrono::milliseconds delayMax,
                                                  double factor) {
    const int doublings = std::clamp(attempt, 0, MAX_DOUBLINGS);
    const double base =
        std::ldexp(static_cast<double>(std::max<std::int64_t>(delay.count(), 0)), doublings);
    const double draw = std::clamp(r, 0.0, std::nextafter(1.0, 0.0));
    const double deviation = std::floor(draw * std::clamp(factor, 0.0, 1.0) * base);
    const bool subtract = static_cast<long long>(std::floor(draw * 10)) % 2 == 0;
    const double ms = subtract ? base - deviation : base + deviation;
    const double capped =
        std::clamp(ms, 0.0, static_cast<double>(std::max<std::int64_t>(delayMax.count(), 0)));
    return std::chrono::milliseconds(static_cast<std::int64_t>(capped));
}

}  // namespace SocketIo

// Log-linear buckets of microseconds and nearest-rank percentiles over them.
#include "platform/desktop/TimeHistogram.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Platform {

TimeHistogram::TimeHistogram() : counts(BUCKETS, 0) {}

// Shifting by `power` leaves a step of 512 to 1023, so a bucket's index is that step's offset in
// its power's run of 512. For 1500 us, power is 1 and step 750, giving bucket 1024 + 0 + 238 =
// 1262; the longest duration lands in the last bucket, 6143.
std::size_t TimeHistogram::BucketOf(std::int64_t microseconds) {
    const auto v =
        static_cast<std::uint64_t>(std::clamp<std::int64_t>(microseconds, 0, MAX_MICROSECONDS));
    if (v < static_cast<std::uint64_t>(EXACT_MICROSECONDS)) return static_cast<std::size_t>(v);
    // v in [2^(9 + p), 2^(10 + p)) for p >= 1, in HALF_BUCKETS steps of 2^p.
    const int power = std::bit_width(v) - std::bit_width(static_cast<std::uint64_t>(HALF_BUCKETS));
    const std::uint64_t step = v >> power;  // HALF_BUCKETS .. 2 * HALF_BUCKETS - 1
    return static_cast<std::size_t>(EXACT_MICROSECONDS + (power - 1) * HALF_BUCKETS +
                                    static_cast<std::int64_t>(step) - HALF_BUCKETS);
}

// Undoes BucketOf: bucket 1262 gives power 1 and step 750, so it holds 1500 and 1501 us and
// answers 1500.5.
double TimeHistogram::MiddleOf(std::size_t bucket) {
    const auto b = static_cast<std::int64_t>(bucket);
    if (b < EXACT_MICROSECONDS) return static_cast<double>(b);
    const std::int64_t power = (b - EXACT_MICROSECONDS) / HALF_BUCKETS + 1;
    const std::int64_t step = (b - EXACT_MICROSECONDS) % HALF_BUCKETS + HALF_BUCKETS;
    const double width = std::ldexp(1.0, static_cast<int>(power));
    return static_cast<double>(step) * width + (width - 1.0) / 2.0;
}

// A duration that is not finite counts as the longest one.
void TimeHistogram::Add(double seconds) {
    const double us = std::isfinite(seconds) ? std::max(seconds, 0.0) * 1e6
                                             : static_cast<double>(MAX_MICROSECONDS);
    // The limit comes before the rounding, so a huge value cannot overflow the integer.
    const auto v = static_cast<std::int64_t>(
        std::llround(std::min(us, static_cast<double>(MAX_MICROSECONDS))));
    std::uint32_t& c = counts[BucketOf(v)];
    if (c < std::numeric_limits<std::uint32_t>::max()) ++c;
    ++count;
}

double TimeHistogram::GetPercentileMs(double percent) const {
    if (count == 0) return 0.0;
    // The rank is at least 1, so percent 0 finds the shortest duration's bucket; 95 percent of 10
    // durations is 9.5, so rank 10.
    const double p = std::clamp(percent, 0.0, 100.0);
    // Nearest rank: the smallest value with at least p percent of the durations at or below.
    const auto rank = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(std::ceil(p / 100.0 * static_cast<double>(count))), 1, count);
    std::int64_t seen = 0;
    for (std::size_t b = 0; b < BUCKETS; ++b) {
        seen += counts[b];
        if (seen >= rank) return MiddleOf(b) / 1000.0;
    }
    // Reached only when a full bucket stopped counting while `count` went on, leaving the sum
    // short of the rank.
    return MiddleOf(BUCKETS - 1) / 1000.0;
}

}  // namespace Platform

// Counts of durations in fixed buckets, for percentiles over any number of frames in a
// fixed amount of memory: whole microseconds below EXACT_MICROSECONDS, then buckets a
// 1/HALF_BUCKETS share of their power of two wide (0.2 %), up to MAX_MICROSECONDS (about a
// second; longer ones count as that, still above every percentile a frame rate cares
// about). Adding never allocates. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

class TimeHistogram {
public:
    static constexpr std::int64_t EXACT_MICROSECONDS = 1024;
    static constexpr std::int64_t HALF_BUCKETS = EXACT_MICROSECONDS / 2;
    static constexpr int POWERS = 10;  // up to 2^(10 + 10) us, about a second
    static constexpr std::int64_t MAX_MICROSECONDS = (EXACT_MICROSECONDS << POWERS) - 1;
    static constexpr std::size_t BUCKETS =
        static_cast<std::size_t>(EXACT_MICROSECONDS + POWERS * HALF_BUCKETS);

    TimeHistogram();

    // One duration; negative counts as 0.
    void Add(double seconds);
    std::int64_t GetCount() const { return count; }
    // The nearest-rank percentile `percent` (0..100, clamped) in milliseconds: the middle of
    // the bucket holding it (exact below EXACT_MICROSECONDS). 0 with nothing added.
    double GetPercentileMs(double percent) const;

    // The bucket of `microseconds` (0..MAX_MICROSECONDS) and the middle of a bucket.
    static std::size_t BucketOf(std::int64_t microseconds);
    static double MiddleOf(std::size_t bucket);

private:
    std::vector<std::uint32_t> counts;
    std::int64_t count = 0;
};

}  // namespace Platform

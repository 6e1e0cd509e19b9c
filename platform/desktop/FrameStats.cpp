// Percentiles over the recorded frames and the peak resident size from getrusage.
#include "platform/desktop/FrameStats.h"

#include <sys/resource.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine {

void FrameStats::Record(double seconds, int drawCalls) {
    seconds = std::max(seconds, 0.0);
    if (frameSeconds.size() < MAX_SAMPLES) {
        frameSeconds.push_back(seconds);
    } else {
        frameSeconds[next] = seconds;
        next = (next + 1) % MAX_SAMPLES;
    }
    ++frameCount;
    drawCallSum += drawCalls;
    maxDrawCalls = std::max(maxDrawCalls, drawCalls);
}

double FrameStats::GetFrameTimePercentileMs(double percent) const {
    if (frameSeconds.empty()) return 0.0;
    std::vector<double> sorted = frameSeconds;
    std::sort(sorted.begin(), sorted.end());
    const double p = std::clamp(percent, 0.0, 100.0);
    // Nearest rank: the smallest value with at least p percent of the frames at or below it.
    const auto rank =
        static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1] * 1000.0;
}

double FrameStats::GetMeanDrawCalls() const {
    return frameCount == 0 ? 0.0
                           : static_cast<double>(drawCallSum) / static_cast<double>(frameCount);
}

long FrameStats::GetPeakResidentKilobytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // kilobytes on Linux
}

std::string FrameStats::Describe() const {
    return fmt::format(
        "frames {}, frame time p50 {:.2f} ms, p95 {:.2f} ms, p99 {:.2f} ms, draw calls per frame "
        "{:.1f} (max {}), "
        "peak resident memory {:.1f} MB",
        GetFrameCount(), GetFrameTimePercentileMs(50), GetFrameTimePercentileMs(95),
        GetFrameTimePercentileMs(99), GetMeanDrawCalls(), maxDrawCalls,
        static_cast<double>(GetPeakResidentKilobytes()) / 1024.0);
}

}  // namespace Engine

// Frame-time histograms, thread CPU time and the peak resident size.
#include "platform/desktop/FrameStats.h"

#include <sys/resource.h>
#include <time.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Platform {

// One call per frame feeds all three histograms and the frame count together, so the percentiles
// and the draw-call mean cover the same frames.
void FrameStats::Record(double seconds, int drawCalls, double cpuSeconds, double ownCpuSeconds) {
    frameTimes.Add(seconds);
    cpuTimes.Add(cpuSeconds);
    ownCpuTimes.Add(ownCpuSeconds);
    ++frameCount;
    drawCallSum += drawCalls;
    maxDrawCalls = std::max(maxDrawCalls, drawCalls);
}

double FrameStats::GetFrameTimePercentileMs(double percent) const {
    return frameTimes.GetPercentileMs(percent);
}

double FrameStats::GetCpuPercentileMs(double percent, bool ownCode) const {
    return (ownCode ? ownCpuTimes : cpuTimes).GetPercentileMs(percent);
}

double FrameStats::GetMeanDrawCalls() const {
    // The test keeps a report with no frames from dividing by zero, and the casts keep the
    // fraction: 7 draw calls over 2 frames give 3.5, not 3.
    return frameCount == 0 ? 0.0
                           : static_cast<double>(drawCallSum) / static_cast<double>(frameCount);
}

// The clock belongs to the calling thread, so two readings can be subtracted only when both were
// taken on the same thread.
double FrameStats::GetThreadCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0.0;
    // Joins whole seconds and nanoseconds: 2 s and 500000000 ns give 2.5.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long FrameStats::GetPeakResidentKilobytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // kilobytes on Linux
}

std::string FrameStats::Describe() const {
    return fmt::format(
        "frames {}, frame time p50 {:.2f} ms, p95 {:.2f} ms, p99 {:.2f} ms, main-thread CPU per "
        "frame p50 {:.3f} ms, p95 {:.3f} ms (our code p50 {:.3f} ms, p95 {:.3f} ms), draw calls "
        "per frame {:.1f} (max {}), peak resident memory {:.1f} MB",
        GetFrameCount(), GetFrameTimePercentileMs(50), GetFrameTimePercentileMs(95),
        GetFrameTimePercentileMs(99), GetCpuPercentileMs(50, false), GetCpuPercentileMs(95, false),
        GetCpuPercentileMs(50, true), GetCpuPercentileMs(95, true), GetMeanDrawCalls(),
        maxDrawCalls, static_cast<double>(GetPeakResidentKilobytes()) / 1024.0);
}

}  // namespace Platform

// Frame-time, main-thread CPU and draw-call figures of a windowed run, and the process's
// peak resident memory, for the --stats report at exit. The times are counted in
// TimeHistogram buckets, so a run of any length holds the same memory (about 72 KB) and
// recording a frame never allocates; percentiles are within 0.2 % (exact to the
// microsecond below 1 ms). Main thread only.
#pragma once

#include "platform/desktop/TimeHistogram.h"

#include <string>

namespace Platform {

class FrameStats {
public:
    // One frame: the seconds it took to make (events, step, render, present; not the
    // wait for the frame rate), its draw calls, the main thread's CPU seconds for it
    // (everything but the present, the GL driver's work on that thread included) and the
    // part of those spent in the game's own code (the GL calls left out). Negative times
    // count as 0.
    void Record(double frameSeconds, int drawCalls, double cpuSeconds = 0.0,
                double ownCpuSeconds = 0.0);

    int GetFrameCount() const { return static_cast<int>(frameCount); }
    // The nearest-rank percentile `percent` (0..100, clamped) of the frame times, in
    // milliseconds; 0 with no frames.
    double GetFrameTimePercentileMs(double percent) const;
    // The same of the main thread's CPU time per frame, all of it or the game's own code.
    double GetCpuPercentileMs(double percent, bool ownCode) const;
    double GetMeanDrawCalls() const;
    int GetMaxDrawCalls() const { return maxDrawCalls; }

    // The CPU seconds the calling thread has used so far (a monotonic count).
    static double GetThreadCpuSeconds();
    // The most memory the process has held resident so far, in kilobytes (0 when the
    // system does not say).
    static long GetPeakResidentKilobytes();

    // One line with all the figures, e.g. "frames 120, frame time p50 3.2 ms, p95 ...".
    std::string Describe() const;

private:
    TimeHistogram frameTimes;
    TimeHistogram cpuTimes;
    TimeHistogram ownCpuTimes;
    long long frameCount = 0;
    long long drawCallSum = 0;
    int maxDrawCalls = 0;
};

}  // namespace Platform

// Frame-time, main-thread CPU and draw-call figures of a windowed run, and the process's
// peak resident memory, for the --stats report at exit. Recording a frame never allocates
// (the ring is reserved up front and only touched as it fills). Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Platform {

class FrameStats {
public:
    FrameStats();

    // One frame: the seconds it took to make (events, step, render, present; not the
    // wait for the frame rate), its draw calls, the main thread's CPU seconds for it
    // (everything but the present, the GL driver's work on that thread included) and the
    // part of those spent in the game's own code (the GL calls left out). Negative times
    // count as 0.
    void Record(double frameSeconds, int drawCalls, double cpuSeconds = 0.0,
                double ownCpuSeconds = 0.0);

    // The frames kept for percentiles: the latest MAX_SAMPLES (over an hour at 60 fps),
    // so a game left open for days holds a fixed amount of memory and never reallocates.
    static constexpr size_t MAX_SAMPLES = size_t{1} << 18;

    int GetFrameCount() const { return static_cast<int>(frameCount); }
    // The nearest-rank percentile `percent` (0..100, clamped) of the kept frame times, in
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
    struct Sample {
        double frame;
        double cpu;
        double ownCpu;
    };
    double Percentile(double percent, double Sample::*field) const;

    std::vector<Sample> samples;  // a ring once MAX_SAMPLES are kept
    size_t next = 0;              // where the next sample goes once the ring is full
    long long frameCount = 0;
    long long drawCallSum = 0;
    int maxDrawCalls = 0;
};

}  // namespace Platform

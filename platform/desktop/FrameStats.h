// Frame-time and draw-call figures of a windowed run, and the process's peak resident
// memory, for the --stats report at exit. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace Engine {

class FrameStats {
public:
    // One frame: the seconds it took to make (events, step, render, present; not the
    // wait for the frame rate) and its draw calls. Negative times count as 0.
    void Record(double frameSeconds, int drawCalls);

    int GetFrameCount() const { return static_cast<int>(frameSeconds.size()); }
    // The nearest-rank percentile `percent` (0..100, clamped) of the frame times, in
    // milliseconds; 0 with no frames.
    double GetFrameTimePercentileMs(double percent) const;
    double GetMeanDrawCalls() const;
    int GetMaxDrawCalls() const { return maxDrawCalls; }

    // The most memory the process has held resident so far, in kilobytes (0 when the
    // system does not say).
    static long GetPeakResidentKilobytes();

    // One line with all the figures, e.g. "frames 120, frame time p50 3.2 ms, p95 ...".
    std::string Describe() const;

private:
    std::vector<double> frameSeconds;
    long long drawCallSum = 0;
    int maxDrawCalls = 0;
};

}  // namespace Engine

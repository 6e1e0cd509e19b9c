// The delays between reconnection attempts, as the reference client draws them: attempt n
// (from 0) waits delay x 2^n, moved by a random deviation of up to randomizationFactor of
// it, at most delayMax. The draws come from a generator of its own, seeded, so a run
// replays.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace SocketIo {

class ReconnectBackoff {
public:
    ReconnectBackoff(std::chrono::milliseconds delay, std::chrono::milliseconds delayMax,
                     double randomizationFactor, std::uint64_t seed);

    // The delay before the next attempt; counts the attempt.
    std::chrono::milliseconds Next();
    // After a successful connection: the next delay is attempt 0's again.
    void Reset() { attempts = 0; }
    int GetAttempts() const { return attempts; }

    // Attempt `attempt`'s delay for the draw `r` in [0, 1): deviation = floor(r x factor x
    // base), subtracted when floor(10 r) is even, else added; at most `delayMax`, never
    // below 0. Past the point where the doubling passes any cap, the base stops growing,
    // so no attempt count overflows into a zero or negative delay.
    static std::chrono::milliseconds Delay(int attempt, double r, std::chrono::milliseconds delay,
                                           std::chrono::milliseconds delayMax, double factor);

private:
    std::chrono::milliseconds delay;
    std::chrono::milliseconds delayMax;
    double factor;
    std::mt19937_64 generator;
    int attempts = 0;
};

}  // namespace SocketIo

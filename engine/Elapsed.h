// When a wait of some seconds on the world's clock is over. Durations and frame times are
// 32-bit floats of decimal seconds, which do not add up exactly (three frames of 0.1 s
// fall a few nanoseconds short of 0.3 s), so the test allows a millionth of the duration
// plus a microsecond: far below any frame, enough that "0.3 s at 0.1 s a frame" is three
// frames, as whoever wrote the numbers meant.
#pragma once

namespace Engine {

// True when the clock reading `now` is, within that tolerance, at least `seconds` past
// `start` (all on the same clock, in seconds). Any thread.
constexpr bool HasElapsed(double now, double start, double seconds) noexcept {
    return now - start >= seconds - 1e-6 * (1.0 + seconds);
}

}  // namespace Engine

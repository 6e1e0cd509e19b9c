// The game's music: a cheerful eight-bar tune in C major (a chord progression played as
// a soft pad and off-beat plucks, a bouncing bass, a mallet lead melody and a light beat)
// made to loop without a seam.
#pragma once

#include "tools/clipgen/StereoMix.h"

namespace ClipGen {

class LoopTune {
public:
    static constexpr double BEATS_PER_MINUTE = 120.0;
    static constexpr int BEATS_PER_BAR = 4;
    static constexpr int BARS = 8;
    // Length of one pass of the tune: 16 s.
    static constexpr double SECONDS = BARS * BEATS_PER_BAR * 60.0 / BEATS_PER_MINUTE;

    LoopTune() = delete;

    // Adds one pass of the tune into `mix`, which should loop and last SECONDS. Every
    // note ends in silence before the pass ends, so the seam and the first start are
    // clean.
    static void Render(StereoMix& mix);
};

}  // namespace ClipGen

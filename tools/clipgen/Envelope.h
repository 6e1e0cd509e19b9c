// The loudness of one synthesised note over its life, shaped so that notes start from
// silence and end in silence: rendered sounds never click at a note's edges.
#pragma once

namespace ClipGen {

struct Envelope {
    // Seconds from silence to full level (a smooth S-curve, not a straight ramp).
    float attack = 0.005f;
    // Time constant in seconds of the exponential fall that follows the attack; 0 holds
    // the full level.
    float decay = 0.f;
    // Seconds of fade to silence before the note's end.
    float release = 0.01f;

    // Level from 0 to 1 at `t` seconds into a note lasting `length` seconds: exactly 0 at
    // the note's start and end, and outside the note.
    float At(double t, double length) const;
};

}  // namespace ClipGen

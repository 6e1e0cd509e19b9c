// A point turning round the unit circle by a fixed angle each frame: the sine and cosine
// of a steady tone without a call to std::sin per frame, which keeps rendering the music
// fast. Starts at phase 0 (sine 0).
#pragma once

#include <cmath>
#include <numbers>

namespace ClipGen {

class Phasor {
public:
    Phasor(double hz, int sampleRate) {
        const double step = 2.0 * std::numbers::pi * hz / sampleRate;
        stepCos = std::cos(step);
        stepSin = std::sin(step);
    }

    double Sin() const { return sin; }
    double Cos() const { return cos; }
    // Harmonics from the angle-multiple identities.
    double Sin2() const { return 2.0 * sin * cos; }
    double Sin3() const { return sin * (3.0 - 4.0 * sin * sin); }
    double Sin4() const { return 2.0 * Sin2() * (cos * cos - sin * sin); }

    // Moves on by one frame.
    void Advance() {
        const double nextCos = cos * stepCos - sin * stepSin;
        sin = sin * stepCos + cos * stepSin;
        cos = nextCos;
    }

private:
    double stepCos;
    double stepSin;
    double cos = 1.0;
    double sin = 0.0;
};

}  // namespace ClipGen

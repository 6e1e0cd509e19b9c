// The notes of the game's music and the instruments that play them.
#include "tools/clipgen/LoopTune.h"

#include "tools/clipgen/Envelope.h"
#include "tools/clipgen/ExpDecay.h"
#include "tools/clipgen/NoiseSource.h"
#include "tools/clipgen/Phasor.h"
#include "tools/clipgen/StateVariableFilter.h"
#include "tools/clipgen/TwoPi.h"

#include <cmath>

namespace ClipGen {
namespace {

constexpr double BEAT = 60.0 / LoopTune::BEATS_PER_MINUTE;
constexpr double BAR = BEAT * LoopTune::BEATS_PER_BAR;

double NoteHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// --- the score

struct Chord {
    int bass;      // MIDI note of the bass root
    int tones[3];  // MIDI notes of the chord, voiced close above middle C
};

// I - V - vi - IV, twice.
constexpr Chord PROGRESSION[] = {
    {36, {60, 64, 67}},  // C
    {43, {59, 62, 67}},  // G
    {45, {60, 64, 69}},  // Am
    {41, {60, 65, 69}},  // F
};

struct Note {
    double beat;   // from the start of the tune
    double beats;  // length
    int midi;      // for the bass pattern: semitones above the chord's root
};

constexpr Note BASS_PATTERN[] = {
    {0.0, 0.9, 0}, {1.5, 0.45, 12}, {2.0, 0.9, 7}, {3.0, 0.45, 0}, {3.5, 0.45, 12},
};

// Two four-bar phrases; the last bar ends on the second degree over F, which leads the
// ear back to the E over C that opens the loop.
constexpr Note MELODY[] = {
    // C
    {0.0, 1.0, 76},
    {1.0, 0.5, 79},
    {1.5, 0.5, 76},
    {2.0, 1.0, 72},
    {3.0, 1.0, 74},
    // G
    {4.0, 1.0, 74},
    {5.0, 0.5, 71},
    {5.5, 0.5, 74},
    {6.0, 1.5, 79},
    // Am
    {8.0, 0.5, 72},
    {8.5, 0.5, 76},
    {9.0, 1.0, 81},
    {10.0, 0.5, 79},
    {10.5, 0.5, 76},
    {11.0, 1.0, 72},
    // F
    {12.0, 0.5, 69},
    {12.5, 0.5, 72},
    {13.0, 1.0, 77},
    {14.0, 1.0, 76},
    {15.0, 1.0, 74},
    // C
    {16.0, 1.0, 76},
    {17.0, 0.5, 79},
    {17.5, 0.5, 84},
    {18.0, 1.0, 79},
    {19.0, 1.0, 76},
    // G
    {20.0, 0.5, 74},
    {20.5, 0.5, 79},
    {21.0, 1.0, 83},
    {22.0, 0.5, 81},
    {22.5, 0.5, 79},
    {23.0, 1.0, 74},
    // Am
    {24.0, 1.0, 76},
    {25.0, 0.5, 72},
    {25.5, 0.5, 76},
    {26.0, 1.5, 81},
    {27.5, 0.5, 79},
    // F
    {28.0, 1.0, 77},
    {29.0, 0.5, 81},
    {29.5, 0.5, 79},
    {30.0, 0.5, 77},
    {30.5, 0.5, 76},
    {31.0, 0.75, 74},
};

// --- instruments

// Warm sustained chord tone: a sine with a little second harmonic, slow in and out.
void Pad(StereoMix& mix, double start, double seconds, int midi, float pan) {
    const Envelope envelope{0.25f, 0.f, 0.35f};
    Phasor tone(NoteHz(midi), mix.GetSampleRate());
    mix.AddVoice(start, seconds, StereoMix::Pan::At(pan), [&](double t) {
        const double value = tone.Sin() + 0.15 * tone.Sin2();
        tone.Advance();
        return 0.045f * envelope.At(t, seconds) * static_cast<float>(value);
    });
}

// Short plucked chord tone whose upper harmonics die first, like a ukulele.
void Pluck(StereoMix& mix, double start, int midi, float pan) {
    constexpr double SECONDS = 0.24;
    const Envelope envelope{0.003f, 0.12f, 0.04f};
    Phasor tone(NoteHz(midi), mix.GetSampleRate());
    ExpDecay second(0.04, mix.GetSampleRate());
    ExpDecay third(0.03, mix.GetSampleRate());
    mix.AddVoice(start, SECONDS, StereoMix::Pan::At(pan), [&](double t) {
        const double value =
            tone.Sin() + 0.4 * second.Next() * tone.Sin2() + 0.2 * third.Next() * tone.Sin3();
        tone.Advance();
        return 0.05f * envelope.At(t, SECONDS) * static_cast<float>(value);
    });
}

// Round bass: a triangle (soft odd harmonics) over a sine.
void Bass(StereoMix& mix, double start, double seconds, int midi) {
    const Envelope envelope{0.006f, 0.35f, 0.04f};
    const double hz = NoteHz(midi);
    Phasor tone(hz, mix.GetSampleRate());
    mix.AddVoice(start, seconds, StereoMix::Pan::At(0.f), [&](double t) {
        const double cycle = hz * t - std::floor(hz * t);
        const double triangle = 4.0 * std::abs(cycle - 0.5) - 1.0;
        const double value = 0.6 * triangle + 0.6 * tone.Sin();
        tone.Advance();
        return 0.24f * envelope.At(t, seconds) * static_cast<float>(value);
    });
}

// Mallet lead: the fundamental with a quickly fading partial four times above it, as a
// marimba bar sounds.
void Mallet(StereoMix& mix, double start, double seconds, int midi) {
    const Envelope envelope{0.004f, 0.3f, 0.05f};
    Phasor tone(NoteHz(midi), mix.GetSampleRate());
    ExpDecay partial(0.05, mix.GetSampleRate());
    mix.AddVoice(start, seconds, StereoMix::Pan::At(0.15f), [&](double t) {
        const double value = tone.Sin() + 0.3 * partial.Next() * tone.Sin4() + 0.1 * tone.Sin2();
        tone.Advance();
        return 0.24f * envelope.At(t, seconds) * static_cast<float>(value);
    });
}

// Kick drum: a sine whose pitch falls fast from 120 Hz to 45 Hz.
void Kick(StereoMix& mix, double start) {
    constexpr double SECONDS = 0.3;
    constexpr double DROP = 0.035;  // time constant of the pitch fall
    const Envelope envelope{0.002f, 0.16f, 0.06f};
    mix.AddVoice(start, SECONDS, StereoMix::Pan::At(0.f), [&](double t) {
        const double phase = TWO_PI * (45.0 * t + 75.0 * DROP * (1.0 - std::exp(-t / DROP)));
        return 0.3f * envelope.At(t, SECONDS) * static_cast<float>(std::sin(phase));
    });
}

// Light snare: band-passed noise over a short low body.
void Snare(StereoMix& mix, double start) {
    constexpr double SECONDS = 0.18;
    const Envelope noiseEnvelope{0.001f, 0.06f, 0.05f};
    const Envelope bodyEnvelope{0.001f, 0.04f, 0.05f};
    NoiseSource noise(0x5EED5u);
    StateVariableFilter filter(0.8f);
    filter.SetCutoff(1800.f, static_cast<float>(mix.GetSampleRate()));
    mix.AddVoice(start, SECONDS, StereoMix::Pan::At(0.1f), [&](double t) {
        const float hiss = filter.Process(noise.Next()).band * noiseEnvelope.At(t, SECONDS);
        const float body =
            static_cast<float>(std::sin(TWO_PI * 190.0 * t)) * bodyEnvelope.At(t, SECONDS);
        return 0.11f * hiss + 0.08f * body;
    });
}

// Closed hi-hat: a tick of high-passed noise.
void HiHat(StereoMix& mix, double start) {
    constexpr double SECONDS = 0.06;
    const Envelope envelope{0.001f, 0.018f, 0.02f};
    NoiseSource noise(0xBEA7u);
    StateVariableFilter filter(1.f);
    filter.SetCutoff(6500.f, static_cast<float>(mix.GetSampleRate()));
    mix.AddVoice(start, SECONDS, StereoMix::Pan::At(-0.3f), [&](double t) {
        return 0.06f * filter.Process(noise.Next()).high * envelope.At(t, SECONDS);
    });
}

}  // namespace

void LoopTune::Render(StereoMix& mix) {
    constexpr float CHORD_PANS[] = {-0.4f, 0.f, 0.4f};
    constexpr int CHORDS = sizeof(PROGRESSION) / sizeof(PROGRESSION[0]);
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& chord = PROGRESSION[bar % CHORDS];
        const double barStart = bar * BAR;
        for (int i = 0; i < 3; ++i) {
            // The pad sits an octave below the plucks, out of the melody's way.
            Pad(mix, barStart, BAR, chord.tones[i] - 12, CHORD_PANS[i]);
            for (int beat = 0; beat < BEATS_PER_BAR; ++beat)
                Pluck(mix, barStart + (beat + 0.5) * BEAT, chord.tones[i], CHORD_PANS[2 - i]);
        }
        for (const Note& note : BASS_PATTERN)
            Bass(mix, barStart + note.beat * BEAT, note.beats * BEAT, chord.bass + note.midi);
        for (int beat = 0; beat < BEATS_PER_BAR; ++beat) {
            const double at = barStart + beat * BEAT;
            if (beat % 2 == 0)
                Kick(mix, at);
            else
                Snare(mix, at);
            HiHat(mix, at + 0.5 * BEAT);
        }
    }
    for (const Note& note : MELODY) Mallet(mix, note.beat * BEAT, note.beats * BEAT, note.midi);
}

}  // namespace ClipGen

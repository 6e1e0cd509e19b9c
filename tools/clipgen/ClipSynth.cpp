// The game's sounds: the music from LoopTune, and the three effects made here from
// swept tones, bell partials and filtered noise.
#include "tools/clipgen/ClipSynth.h"

#include "tools/clipgen/Envelope.h"
#include "tools/clipgen/LoopTune.h"
#include "tools/clipgen/NoiseSource.h"
#include "tools/clipgen/StateVariableFilter.h"
#include "tools/clipgen/StereoMix.h"
#include "tools/clipgen/TwoPi.h"

#include <algorithm>
#include <cmath>

namespace ClipGen {
namespace {

struct SoundInfo {
    ClipSynth::Sound sound;
    std::string_view path;
    double seconds;
    // Loudest sample as a share of full scale: moderate, and the click softer still.
    float peak;
};

constexpr SoundInfo SOUND_INFO[] = {
    {ClipSynth::Sound::Music, "Sounds/Music", LoopTune::SECONDS, 0.55f},
    {ClipSynth::Sound::Lift, "Sounds/Lift", 0.6, 0.7f},
    {ClipSynth::Sound::CoinCollected, "Sounds/CoinCollected", 0.5, 0.6f},
    {ClipSynth::Sound::Click, "Sounds/Click", 0.1, 0.35f},
};

const SoundInfo& InfoOf(ClipSynth::Sound sound) {
    return *std::find_if(std::begin(SOUND_INFO), std::end(SOUND_INFO),
                         [&](const SoundInfo& info) { return info.sound == sound; });
}

// A swell that grows as the square of time up to `peakAt`, then falls away fast.
double Swell(double t, double peakAt, double fall) {
    return t < peakAt ? (t / peakAt) * (t / peakAt) : std::exp(-(t - peakAt) / fall);
}

// The lift: a band of noise sweeping upwards (the whoosh), a rough low voice rising in
// pitch under it (the strain), and a thump as the weight comes up.
void RenderLift(StereoMix& mix) {
    const double seconds = static_cast<double>(mix.GetFrames()) / mix.GetSampleRate();
    const float rate = static_cast<float>(mix.GetSampleRate());
    constexpr double TOP = 0.42;  // the moment the weight is up

    NoiseSource noise;
    StateVariableFilter whooshFilter(0.6f);
    mix.AddVoice(0.0, seconds, StereoMix::Pan::At(0.f), [&](double t) {
        whooshFilter.SetCutoff(static_cast<float>(300.0 * std::pow(8.0, std::min(t / 0.45, 1.0))),
                               rate);
        return 0.5f * whooshFilter.Process(noise.Next()).band *
               static_cast<float>(Swell(t, TOP, 0.06));
    });

    StateVariableFilter voiceFilter(1.f);
    voiceFilter.SetCutoff(900.f, rate);
    double phase = 0.0;
    mix.AddVoice(0.0, seconds, StereoMix::Pan::At(0.f), [&](double t) {
        const double hz =
            (90.0 + 45.0 * std::min(t / TOP, 1.0)) * (1.0 + 0.01 * std::sin(TWO_PI * 5.5 * t));
        phase += TWO_PI * hz / rate;
        double buzz = 0.0;
        for (int n = 1; n <= 5; ++n) buzz += std::sin(n * phase) / n;
        const double rough = 1.0 + 0.25 * std::sin(TWO_PI * 28.0 * t);
        const float level = static_cast<float>(Swell(t, TOP - 0.04, 0.05) * rough);
        return 0.22f * level * voiceFilter.Process(static_cast<float>(buzz)).low;
    });

    constexpr double THUMP_SECONDS = 0.18;
    constexpr double DROP = 0.03;
    const Envelope thumpEnvelope{0.002f, 0.07f, 0.04f};
    mix.AddVoice(TOP - 0.02, THUMP_SECONDS, StereoMix::Pan::At(0.f), [&](double t) {
        const double thumpPhase = TWO_PI * (50.0 * t + 90.0 * DROP * (1.0 - std::exp(-t / DROP)));
        return 0.7f * thumpEnvelope.At(t, THUMP_SECONDS) * static_cast<float>(std::sin(thumpPhase));
    });
    mix.FadeEdges(0.002, 0.03);
}

// A bright bell tone: the fundamental with its octave and twelfth, which fade first.
void Chime(StereoMix& mix, double start, double seconds, double hz, const Envelope& envelope,
           float pan) {
    mix.AddVoice(start, seconds, StereoMix::Pan::At(pan), [&](double t) {
        const double phase = TWO_PI * hz * t;
        const double tone = std::sin(phase) + 0.35 * std::exp(-t / 0.08) * std::sin(2.0 * phase) +
                            0.15 * std::exp(-t / 0.04) * std::sin(3.0 * phase);
        return envelope.At(t, seconds) * static_cast<float>(tone);
    });
}

// The coin: B5 then a ringing E6, a fourth up.
void RenderCoin(StereoMix& mix) {
    const double seconds = static_cast<double>(mix.GetFrames()) / mix.GetSampleRate();
    constexpr double SECOND_NOTE_AT = 0.075;
    Chime(mix, 0.0, 0.09, 987.77, Envelope{0.002f, 0.06f, 0.015f}, -0.15f);
    Chime(mix, SECOND_NOTE_AT, seconds - SECOND_NOTE_AT, 1318.51, Envelope{0.002f, 0.14f, 0.08f},
          0.15f);
    mix.FadeEdges(0.001, 0.02);
}

// The click: a soft, quickly damped tick with a touch of noise for its edge.
void RenderClick(StereoMix& mix) {
    const double seconds = static_cast<double>(mix.GetFrames()) / mix.GetSampleRate();
    const Envelope body{0.0008f, 0.008f, 0.02f};
    const Envelope edge{0.0005f, 0.002f, 0.02f};
    NoiseSource noise(0xC11Cu);
    mix.AddVoice(0.0, seconds, StereoMix::Pan::At(0.f), [&](double t) {
        const double tone = std::sin(TWO_PI * 1400.0 * t) + 0.3 * std::sin(TWO_PI * 2900.0 * t);
        return body.At(t, seconds) * static_cast<float>(tone) +
               0.15f * edge.At(t, seconds) * noise.Next();
    });
    mix.FadeEdges(0.0005, 0.02);
}

}  // namespace

std::string_view ClipSynth::ClipPath(Sound sound) {
    return InfoOf(sound).path;
}

std::optional<ClipSynth::Sound> ClipSynth::FindSound(std::string_view clipPath) {
    for (const SoundInfo& info : SOUND_INFO)
        if (info.path == clipPath) return info.sound;
    return std::nullopt;
}

std::size_t ClipSynth::GetFrames(Sound sound) {
    return static_cast<std::size_t>(std::lround(InfoOf(sound).seconds * SAMPLE_RATE));
}

float ClipSynth::GetSeconds(Sound sound) {
    return static_cast<float>(GetFrames(sound)) / SAMPLE_RATE;
}

ClipSynth::Pcm ClipSynth::Render(Sound sound) {
    StereoMix mix(GetFrames(sound), SAMPLE_RATE, IsLoop(sound));
    switch (sound) {
        case Sound::Music:
            LoopTune::Render(mix);
            break;
        case Sound::Lift:
            RenderLift(mix);
            break;
        case Sound::CoinCollected:
            RenderCoin(mix);
            break;
        case Sound::Click:
            RenderClick(mix);
            break;
    }
    return Pcm{mix.ToPcm(InfoOf(sound).peak)};
}

}  // namespace ClipGen

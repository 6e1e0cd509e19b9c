// A stereo mixing buffer in floating point that synthesised voices are added into, then
// turned into 16-bit PCM at a chosen peak level. A looping mix wraps what runs past its
// end round to its start, so the loop's seam sounds like any other moment of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ClipGen {

class StereoMix {
public:
    // Gains of a voice placed between left (-1) and right (1), at equal power.
    struct Pan {
        float left;
        float right;

        static Pan At(float position);
    };

    StereoMix(std::size_t frames, int sampleRate, bool loops);

    std::size_t GetFrames() const { return left.size(); }
    int GetSampleRate() const { return sampleRate; }

    // Adds one sample of a voice at `frame`. Past the end it wraps to the start when the
    // mix loops, and is dropped otherwise.
    void Add(std::size_t frame, float value, Pan pan);

    // Adds a voice starting at `startSeconds` and lasting `seconds`: `wave(t)` is called
    // once per frame, in order, with the seconds since the voice's start.
    template <typename Wave>
    void AddVoice(double startSeconds, double seconds, Pan pan, Wave&& wave) {
        const std::size_t start = FrameAt(startSeconds);
        const std::size_t count = FrameAt(seconds);
        for (std::size_t i = 0; i < count; ++i)
            Add(start + i, wave(static_cast<double>(i) / sampleRate), pan);
    }

    // Multiplies the first `inSeconds` and the last `outSeconds` by smooth ramps from and
    // to silence.
    void FadeEdges(double inSeconds, double outSeconds);

    // Largest absolute sample of either channel.
    float GetPeak() const;

    // Interleaved left/right 16-bit samples, scaled so that the loudest sample reaches
    // `peak` (0 to 1) of full scale. A silent mix stays silent.
    std::vector<std::int16_t> ToPcm(float peak) const;

private:
    std::size_t FrameAt(double seconds) const;

    int sampleRate;
    bool loops;
    std::vector<float> left;
    std::vector<float> right;
};

}  // namespace ClipGen

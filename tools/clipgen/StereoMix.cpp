// Mixing, edge fades and conversion to 16-bit PCM.
#include "tools/clipgen/StereoMix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ClipGen {

StereoMix::Pan StereoMix::Pan::At(float position) {
    // Maps -1..1 onto a quarter turn, so the squared gains sum to 1: the centre gives pi/4, about
    // 0.707 on each side.
    const float angle = (std::clamp(position, -1.f, 1.f) + 1.f) * std::numbers::pi_v<float> / 4.f;
    return {std::cos(angle), std::sin(angle)};
}

StereoMix::StereoMix(std::size_t frames, int sampleRate, bool loops)
    : sampleRate(sampleRate), loops(loops), left(frames, 0.f), right(frames, 0.f) {}

void StereoMix::Add(std::size_t frame, float value, Pan pan) {
    if (frame >= left.size()) {
        // The empty check also keeps the modulo below from dividing by zero. In a looping mix of
        // 10 frames, frame 23 lands on 3.
        if (!loops || left.empty()) return;
        frame %= left.size();
    }
    left[frame] += value * pan.left;
    right[frame] += value * pan.right;
}

void StereoMix::FadeEdges(double inSeconds, double outSeconds) {
    const std::size_t frames = left.size();
    const auto ramp = [](double x) { return static_cast<float>(x * x * (3.0 - 2.0 * x)); };
    // Capped at the mix's length so a long fade stays in bounds; a count of 0 skips the loop and
    // its division.
    const std::size_t in = std::min(FrameAt(inSeconds), frames);
    for (std::size_t i = 0; i < in; ++i) {
        const float gain = ramp(static_cast<double>(i) / in);
        left[i] *= gain;
        right[i] *= gain;
    }
    const std::size_t out = std::min(FrameAt(outSeconds), frames);
    for (std::size_t i = 0; i < out; ++i) {
        // The very last frame gets gain 0, so the sound ends in silence.
        const float gain = ramp(static_cast<double>(i) / out);
        left[frames - 1 - i] *= gain;
        right[frames - 1 - i] *= gain;
    }
}

float StereoMix::GetPeak() const {
    float peak = 0.f;
    for (std::size_t i = 0; i < left.size(); ++i)
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    return peak;
}

std::vector<std::int16_t> StereoMix::ToPcm(float peak) const {
    const float loudest = GetPeak();
    // One scale serves both channels, which keeps their balance. With peak 1 and loudest 2 it is
    // 16383.5, so -2 becomes -32767; silence takes 0 instead of dividing by zero.
    const float scale = loudest > 0.f ? std::clamp(peak, 0.f, 1.f) * 32767.f / loudest : 0.f;
    std::vector<std::int16_t> pcm(left.size() * 2);
    const auto convert = [scale](float v) {
        return static_cast<std::int16_t>(std::clamp(std::lround(v * scale), -32767L, 32767L));
    };
    for (std::size_t i = 0; i < left.size(); ++i) {
        pcm[2 * i] = convert(left[i]);
        pcm[2 * i + 1] = convert(right[i]);
    }
    return pcm;
}

std::size_t StereoMix::FrameAt(double seconds) const {
    // Negative times become frame 0, as casting them to an unsigned type would give a huge count.
    // Others round to nearest: 0.0005 s at 44100 Hz is 22.05, so 22.
    return seconds > 0.0 ? static_cast<std::size_t>(std::lround(seconds * sampleRate)) : 0;
}

}  // namespace ClipGen

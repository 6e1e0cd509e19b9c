// Makes the game's four sounds in code, as 16-bit stereo PCM at 44.1 kHz: the looping
// music and the lift, coin and click effects. The build writes them as WAV files among
// the built resources (lift_clipgen). Pure computation: any thread may call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ClipGen {

class ClipSynth {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;

    enum class Sound { Music, Lift, CoinCollected, Click };
    static constexpr Sound SOUNDS[] = {Sound::Music, Sound::Lift, Sound::CoinCollected,
                                       Sound::Click};

    // A rendered sound: interleaved left/right samples at SAMPLE_RATE.
    struct Pcm {
        std::vector<std::int16_t> samples;

        std::size_t GetFrames() const { return samples.size() / CHANNELS; }
        float GetSeconds() const { return static_cast<float>(GetFrames()) / SAMPLE_RATE; }
    };

    ClipSynth() = delete;

    // The resource path the game plays `sound` from, e.g. "Sounds/Music".
    static std::string_view ClipPath(Sound sound);
    // The sound the game plays from `clipPath`, or none when this synthesiser makes
    // nothing for that path.
    static std::optional<Sound> FindSound(std::string_view clipPath);
    // Whether the sound is made to repeat seamlessly (the music) rather than play once.
    static bool IsLoop(Sound sound) { return sound == Sound::Music; }

    // Frames that Render(sound) makes, known without rendering: Music 16 s, Lift 0.6 s,
    // CoinCollected 0.5 s, Click 0.1 s.
    static std::size_t GetFrames(Sound sound);
    static float GetSeconds(Sound sound);

    // Renders the sound; the same samples every time. No sample reaches full scale. The
    // effects start and end in silence; the music's last frame runs on into its first.
    // The music takes the longest, some tens of milliseconds.
    static Pcm Render(Sound sound);
};

}  // namespace ClipGen

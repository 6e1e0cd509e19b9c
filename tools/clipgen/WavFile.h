// The bytes of a WAV file (RIFF, 16-bit PCM) holding interleaved samples, as the audio
// back ends load them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ClipGen {

class WavFile {
public:
    WavFile() = delete;

    // A whole file of `samples` (interleaved, `channels` per frame) at `sampleRate`.
    static std::string Encode(const std::vector<std::int16_t>& samples, int sampleRate,
                              int channels);
};

}  // namespace ClipGen

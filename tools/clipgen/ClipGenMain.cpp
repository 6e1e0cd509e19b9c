// Writes the game's sounds as WAV files under a resources folder, at their clip paths:
//   lift_clipgen OUTPUT_DIR    ->  OUTPUT_DIR/Sounds/Music.wav, .../Lift.wav, ...
// Run by the build; exits non-zero when a file cannot be written.
#include "tools/clipgen/ClipSynth.h"
#include "tools/clipgen/WavFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lift_clipgen OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (ClipGen::ClipSynth::Sound sound : ClipGen::ClipSynth::SOUNDS) {
        const std::filesystem::path file =
            root / (std::string(ClipGen::ClipSynth::ClipPath(sound)) + ".wav");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        const std::string bytes =
            ClipGen::WavFile::Encode(ClipGen::ClipSynth::Render(sound).samples,
                                     ClipGen::ClipSynth::SAMPLE_RATE, ClipGen::ClipSynth::CHANNELS);
        // Written beside the file, then renamed, so a build stopped half-way leaves no
        // truncated sound behind.
        const std::filesystem::path partial = file.string() + ".part";
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::cerr << "lift_clipgen: cannot write " << partial << "\n";
            return 1;
        }
        std::filesystem::rename(partial, file, ec);
        if (ec) {
            std::cerr << "lift_clipgen: cannot write " << file << " (" << ec.message() << ")\n";
            return 1;
        }
    }
    return 0;
}

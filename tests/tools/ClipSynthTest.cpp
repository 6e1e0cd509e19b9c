// The synthesised sounds: their lengths are the lengths the game registers for its clips,
// their levels stay clear of full scale, the effects start and end in silence, the music
// loops without a jump; the note envelope every voice is shaped by; and the WAV files
// they are written to.
#include "tools/clipgen/ClipSynth.h"
#include "tools/clipgen/Envelope.h"
#include "tools/clipgen/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace ClipGen {
namespace {

// Checks synthesised sounds by measuring their samples, then the envelope and the WAV encoder on
// their own. The sounds are rendered once into a map shared by the fixture's tests, which read
// lengths, peaks and energy from interleaved stereo samples. The envelope is sampled at the audio
// rate to look for jumps, and the WAV bytes are read back field by field.
constexpr int FULL_SCALE = 32767;

std::string NameOf(ClipSynth::Sound sound) {
    return std::string(ClipSynth::ClipPath(sound));
}

// Takes the louder of both channels, two samples to a frame. A range past the end is cut short,
// and an empty one gives 0. Widening to int first lets -32768 become 32768.
int PeakOf(const ClipSynth::Pcm& pcm, std::size_t firstFrame, std::size_t frames) {
    int peak = 0;
    for (std::size_t i = firstFrame * 2; i < (firstFrame + frames) * 2 && i < pcm.samples.size();
         ++i)
        peak = std::max(peak, std::abs(static_cast<int>(pcm.samples[i])));
    return peak;
}

// Rendering the music takes a while under the sanitizers, so each sound is made once.
class ClipSynthTest : public ::testing::Test {
protected:
    // Called once for the whole suite, so the tests share these sounds and must not change them.
    static void SetUpTestSuite() {
        for (ClipSynth::Sound sound : ClipSynth::SOUNDS)
            rendered.emplace(sound, ClipSynth::Render(sound));
    }
    // The map is static and would otherwise hold the samples until the program ends.
    static void TearDownTestSuite() { rendered.clear(); }

    static const ClipSynth::Pcm& Pcm(ClipSynth::Sound sound) { return rendered.at(sound); }

    static inline std::map<ClipSynth::Sound, ClipSynth::Pcm> rendered;
};

TEST_F(ClipSynthTest, EachSoundLastsAsLongAsTheClipTheGameRegistersForIt) {
    // The game's own clip lengths, which the front end's clips replace.
    const std::map<ClipSynth::Sound, float> expected = {
        {ClipSynth::Sound::Music, 16.f},
        {ClipSynth::Sound::Lift, 0.6f},
        {ClipSynth::Sound::CoinCollected, 0.5f},
        {ClipSynth::Sound::Click, 0.1f},
    };
    for (ClipSynth::Sound sound : ClipSynth::SOUNDS) {
        const ClipSynth::Pcm& pcm = Pcm(sound);
        EXPECT_EQ(pcm.samples.size() % ClipSynth::CHANNELS, 0u) << NameOf(sound);
        EXPECT_EQ(pcm.GetFrames(), ClipSynth::GetFrames(sound)) << NameOf(sound);
        // The tolerance is the length of one frame. `at` throws for a sound missing from the
        // table, so a new sound needs its length entered there.
        EXPECT_NEAR(pcm.GetSeconds(), expected.at(sound), 1.f / ClipSynth::SAMPLE_RATE)
            << NameOf(sound) << ": expected " << expected.at(sound) << " s, got "
            << pcm.GetSeconds();
        EXPECT_FLOAT_EQ(ClipSynth::GetSeconds(sound), pcm.GetSeconds()) << NameOf(sound);
    }
}

TEST_F(ClipSynthTest, EachSoundIsClearlyAudibleAndNeverReachesFullScale) {
    for (ClipSynth::Sound sound : ClipSynth::SOUNDS) {
        const ClipSynth::Pcm& pcm = Pcm(sound);
        const int peak = PeakOf(pcm, 0, pcm.GetFrames());
        // In whole numbers the peak must lie above 6553 and below 26213.
        EXPECT_LT(peak, FULL_SCALE * 8 / 10) << NameOf(sound) << ": peak " << peak;
        EXPECT_GT(peak, FULL_SCALE / 5) << NameOf(sound) << ": peak " << peak;
    }
}

TEST_F(ClipSynthTest, EffectsStartAndEndInSilence) {
    // Frames in a millisecond, rounded down.
    constexpr std::size_t MILLISECOND = ClipSynth::SAMPLE_RATE / 1000;
    for (ClipSynth::Sound sound :
         {ClipSynth::Sound::Lift, ClipSynth::Sound::CoinCollected, ClipSynth::Sound::Click}) {
        const ClipSynth::Pcm& pcm = Pcm(sound);
        const std::size_t frames = pcm.GetFrames();
        const int peak = PeakOf(pcm, 0, frames);
        // Exactly zero in both channels, since a step from silence at either end would be heard as
        // a click.
        EXPECT_EQ(PeakOf(pcm, 0, 1), 0) << NameOf(sound) << ": first frame";
        EXPECT_EQ(PeakOf(pcm, frames - 1, 1), 0) << NameOf(sound) << ": last frame";
        // A sound cut off rather than faded is still loud just before its end.
        const int tail = PeakOf(pcm, frames - 2 * MILLISECOND, 2 * MILLISECOND);
        // A fiftieth of the sound's own peak: with a peak of 20000 the tail must stay under 400.
        EXPECT_LT(tail, peak / 50)
            << NameOf(sound) << ": last 2 ms peak " << tail << " of " << peak;
        // The start is held to a looser limit than the tail, as an effect may rise quickly but not
        // begin at full level.
        const int head = PeakOf(pcm, 0, MILLISECOND / 4);
        EXPECT_LT(head, peak / 4) << NameOf(sound) << ": first quarter millisecond peak " << head;
    }
}

TEST_F(ClipSynthTest, MusicLoopsWithoutAJumpAtItsSeam) {
    const ClipSynth::Pcm& pcm = Pcm(ClipSynth::Sound::Music);
    const std::vector<std::int16_t>& s = pcm.samples;
    const std::size_t n = s.size();
    ASSERT_TRUE(ClipSynth::IsLoop(ClipSynth::Sound::Music));
    for (int channel = 0; channel < 2; ++channel) {
        // Compares the last frame with the first, channel by channel, because a loop plays them
        // one after the other.
        const int seam = std::abs(s[n - 2 + channel] - s[channel]);
        // 32767 / 200 allows a step of at most 163.
        EXPECT_LE(seam, FULL_SCALE / 200)
            << "channel " << channel << ": last " << s[n - 2 + channel] << ", first " << s[channel];
    }
    // The first play starts from silence too, rather than in the middle of a note.
    EXPECT_LE(PeakOf(pcm, 0, 1), FULL_SCALE / 200);
}

TEST_F(ClipSynthTest, MusicSoundsInEveryBar) {
    const ClipSynth::Pcm& pcm = Pcm(ClipSynth::Sound::Music);
    // The music is taken as eight equal bars, 2 s each for its 16 s.
    const std::size_t barFrames = pcm.GetFrames() / 8;
    const int peak = PeakOf(pcm, 0, pcm.GetFrames());
    for (int bar = 0; bar < 8; ++bar) {
        double energy = 0.0;
        for (std::size_t i = bar * barFrames * 2; i < (bar + 1) * barFrames * 2; ++i)
            energy += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
        // The root mean square covers the samples of both channels, hence the doubled frame count.
        const double rms = std::sqrt(energy / (barFrames * 2));
        // Measured against the music's own peak: with a peak of 20000 each bar needs an rms above
        // 1000, and a silent bar gives 0.
        EXPECT_GT(rms, peak / 20.0) << "bar " << bar << ": rms " << rms << " of peak " << peak;
    }
}

TEST(ClipSynthPathTest, FindsTheGameSoundsByTheirClipPathsOnly) {
    for (ClipSynth::Sound sound : ClipSynth::SOUNDS)
        EXPECT_EQ(ClipSynth::FindSound(ClipSynth::ClipPath(sound)), sound) << NameOf(sound);
    // The match is on the whole path: the names below fail for a missing folder, a missing or
    // unknown name, a lower-case letter or an added extension.
    EXPECT_EQ(ClipSynth::ClipPath(ClipSynth::Sound::CoinCollected), "Sounds/CoinCollected");
    for (const char* unknown :
         {"", "Music", "Sounds/", "Sounds/music", "Sounds/Music.wav", "Sounds/Jump"})
        EXPECT_EQ(ClipSynth::FindSound(unknown), std::nullopt) << "'" << unknown << "'";
}

TEST(EnvelopeTest, EveryShapeStartsAndEndsInSilenceWithoutAJump) {
    struct Case {
        Envelope envelope;
        double length;
    };
    // In the third case the ramps need 0.25 + 0.35 = 0.6 s but the note lasts 0.4 s, so the
    // release begins before the attack is over.
    const Case cases[] = {
        {{0.005f, 0.f, 0.01f}, 0.5},    // held
        {{0.002f, 0.05f, 0.02f}, 0.3},  // plucked
        {{0.25f, 0.f, 0.35f}, 0.4},     // attack and release overlap in a short note
        {{0.f, 0.1f, 0.f}, 0.2},        // no ramps asked for: only the outside is silent
    };
    const double step = 1.0 / ClipSynth::SAMPLE_RATE;
    for (const Case& c : cases) {
        const Envelope& e = c.envelope;
        const bool ramps = e.attack > 0.f && e.release > 0.f;
        EXPECT_EQ(e.At(-step, c.length), 0.f);
        // The end is exclusive: at exactly `length` the note is already silent.
        EXPECT_EQ(e.At(c.length, c.length), 0.f);
        // The case without ramps may jump at its edges, so only its outside is checked.
        if (!ramps) continue;
        EXPECT_EQ(e.At(0.0, c.length), 0.f) << "attack " << e.attack;
        // A missing ramp jumps by the whole level in one frame; the quickest ramp here
        // (2 ms) moves under 2 % of it per frame.
        float previous = 0.f;
        float loudest = 0.f;
        float largestStep = 0.f;
        for (double t = 0.0; t < c.length; t += step) {
            const float level = e.At(t, c.length);
            // `previous` begins at 0, so the first pass also measures the jump from silence into
            // the note.
            largestStep = std::max(largestStep, std::abs(level - previous));
            previous = level;
            loudest = std::max(loudest, level);
        }
        EXPECT_LT(largestStep, 0.05f) << "attack " << e.attack;
        // After the loop `previous` is the level of the last frame inside the note, which must
        // have faded almost to nothing.
        EXPECT_LE(previous, 0.01f) << "attack " << e.attack;
        // Set well below 1 to leave room for short or decaying notes, while an envelope stuck at
        // zero still fails.
        EXPECT_GT(loudest, 0.3f) << "attack " << e.attack;
        EXPECT_LE(loudest, 1.f) << "attack " << e.attack;
    }
}


TEST(WavFileTest, WritesAPcmHeaderThatDescribesTheSamplesThatFollow) {
    // Both extremes and both signs are included. 258 is 0x0102, which would read back as 513 if
    // its bytes were swapped.
    const std::vector<std::int16_t> samples{0, 1, -1, 32767, -32768, 258};
    const std::string wav = WavFile::Encode(samples, 44100, 2);
    // 44 header bytes and 12 of samples make 56. Asserted, because the reads below use fixed
    // offsets.
    ASSERT_EQ(wav.size(), 44u + samples.size() * 2);
    const auto read = [&](size_t at, int bytes) {
        std::uint32_t v = 0;
        // Goes from the highest byte down, as WAV is little-endian: bytes 02 01 give 258. The cast
        // keeps a negative char from spreading its sign into the upper bits.
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(wav.at(at + i));
        return v;
    };
    const auto u32 = [&](size_t at) { return read(at, 4); };
    const auto u16 = [&](size_t at) { return read(at, 2); };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and length: 56 - 8 = 48.
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1u) << "integer PCM";
    EXPECT_EQ(u16(22), 2u) << "channels";
    EXPECT_EQ(u32(24), 44100u) << "sample rate";
    // Two channels of two bytes make 4 bytes a frame, so 176400 a second.
    EXPECT_EQ(u32(28), 44100u * 4) << "bytes a second";
    EXPECT_EQ(u16(32), 4u) << "bytes a frame";
    EXPECT_EQ(u16(34), 16u) << "bits a sample";
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(u32(40), samples.size() * 2);
    // The cast back to 16 bits restores the sign: 65535 becomes -1.
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(u16(44 + 2 * i)), samples[i]) << "sample " << i;
}

}  // namespace
}  // namespace ClipGen

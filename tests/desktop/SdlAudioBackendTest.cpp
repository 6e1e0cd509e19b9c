// The SDL_mixer audio back end: without a device it logs one line and keeps clip time
// like the engine's silent back end; on SDL's dummy device (which plays in real time
// without sound hardware) clips play from their sound files, playbacks map to channels,
// stale ids are ignored, volumes reach the mixer and the channels grow to their limit;
// a missing or broken file stays silent with one log line; and the files the build writes
// last as long as the clips the game registers.
#include "platform/desktop/SdlAudioBackend.h"

#include "engine/Resources.h"
#include "engine/World.h"
#include "framework/SoundBuilder.h"
#include "framework/SoundManager.h"
#include "platform/local/FileResourceReader.h"
#include "tests/support/RecordingLogSink.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

namespace Engine {
namespace {

const AudioClip CLICK{"Sounds/Click", 0.1f};
const AudioClip MUSIC{"Sounds/Music", 16.f};

// The sound files the build writes, and a broken one beside them.
class SoundFileReader final : public IResourceReader {
public:
    std::optional<std::string> Read(std::string_view path) override {
        if (path == "Sounds/Broken.wav") return "RIFF but not really a sound";
        return built.Read(path);
    }

private:
    Platform::FileResourceReader built{{LIFT_BUILT_RESOURCE_DIR}};
};

std::unique_ptr<IResourceReader> SoundFiles() {
    return std::make_unique<SoundFileReader>();
}

// Picks SDL's audio driver for the back ends a test makes, and puts the choice back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE);
    }
    ~AudioDriver() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

// The mixer channels now playing, with their volumes.
std::vector<std::pair<int, int>> PlayingChannels() {
    std::vector<std::pair<int, int>> playing;
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel)
        if (Mix_Playing(channel)) playing.emplace_back(channel, Mix_Volume(channel, -1));
    return playing;
}

// What the mixer reports from its audio thread: channels that finished and buffers it
// mixed, so a test waits on the mixer's own progress. One at a time.
class MixerWatch {
public:
    MixerWatch() {
        active = this;
        Mix_ChannelFinished(&OnChannelFinished);
        Mix_SetPostMix(&OnMixed, nullptr);
    }
    ~MixerWatch() {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_ChannelFinished(nullptr);
        active = nullptr;
    }
    MixerWatch(const MixerWatch&) = delete;
    MixerWatch& operator=(const MixerWatch&) = delete;

    // Blocks until `count` channels have finished since the watch began, or a minute (a
    // guard against a hang) passed; true when they have.
    bool WaitForFinished(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(1), [&] { return finished >= count; });
    }
    // Blocks until the mixer has mixed `count` more buffers, or the same guard passed.
    bool WaitForMixes(int count) {
        std::unique_lock lock(mutex);
        const long until = mixes + count;
        return changed.wait_for(lock, std::chrono::minutes(1), [&] { return mixes >= until; });
    }

private:
    static void OnChannelFinished(int) {
        std::lock_guard lock(active->mutex);
        ++active->finished;
        active->changed.notify_all();
    }
    static void OnMixed(void*, Uint8*, int) {
        std::lock_guard lock(active->mutex);
        ++active->mixes;
        active->changed.notify_all();
    }

    static inline MixerWatch* active = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    int finished = 0;
    long mixes = 0;
};

// Waits for the mixer to report the watch's first finished channel: the playback's.
bool WaitUntilEnded(const Platform::SdlAudioBackend& audio, AudioPlaybackId id, MixerWatch& watch) {
    watch.WaitForFinished(1);
    return !audio.IsPlaying(id);
}

TEST(SdlAudioBackendTest, WithoutADeviceLogsOneLineAndKeepsEachPlaybackForItsClipLength) {
    AudioDriver driver("lift-no-such-driver");
    ::Testing::RecordingLogSink log;
    double now = 0.0;
    Platform::SdlAudioBackend audio(SoundFiles(), [&] { return now; });

    EXPECT_FALSE(audio.HasDevice());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: no audio device ("), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "); the game runs silent"), 1);

    const AudioPlaybackId coin = audio.Play({"Sounds/CoinCollected", 0.5f}, 1.f, false);
    const AudioPlaybackId music = audio.Play(MUSIC, 0.6f, true);
    ASSERT_NE(coin, IAudioBackend::NO_PLAYBACK);
    now = 0.4;
    EXPECT_TRUE(audio.IsPlaying(coin));
    now = 0.6;
    EXPECT_FALSE(audio.IsPlaying(coin)) << "a playback ends when its clip's length has passed";
    now = 100.0;
    EXPECT_TRUE(audio.IsPlaying(music)) << "a loop plays until stopped";
    audio.SetVolume(music, 0.f);
    audio.Stop(music);
    EXPECT_FALSE(audio.IsPlaying(music));
    EXPECT_FALSE(audio.IsPlaying(IAudioBackend::NO_PLAYBACK));
    EXPECT_EQ(log.Lines().size(), 1u) << "playing without a device logs nothing more";
}

class SdlAudioBackendDummyDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = std::make_unique<Platform::SdlAudioBackend>(SoundFiles());
        if (!audio->HasDevice()) GTEST_SKIP() << "SDL's dummy audio driver cannot be opened here";
    }

    AudioDriver driver{"dummy"};
    ::Testing::RecordingLogSink log;
    std::unique_ptr<Platform::SdlAudioBackend> audio;
};

TEST_F(SdlAudioBackendDummyDeviceTest, PlaysTheGameSoundsAtTheirVolumeUntilTheyEnd) {
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    MixerWatch watch;
    const AudioPlaybackId click = audio->Play(CLICK, 0.5f, false);
    ASSERT_NE(click, IAudioBackend::NO_PLAYBACK);
    EXPECT_TRUE(audio->IsPlaying(click));
    const auto playing = PlayingChannels();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].second, 64) << "volume 0.5 of the mixer's 128";
    EXPECT_TRUE(WaitUntilEnded(*audio, click, watch))
        << "a 0.1 s click still plays after it finished";
    EXPECT_TRUE(PlayingChannels().empty());
}

TEST_F(SdlAudioBackendDummyDeviceTest, LoopsUntilStoppedAndIgnoresStaleIds) {
    MixerWatch watch;
    const AudioPlaybackId first = audio->Play(CLICK, 1.f, false);
    ASSERT_TRUE(WaitUntilEnded(*audio, first, watch));
    // The next playback takes the channel the first one played on.
    const AudioPlaybackId music = audio->Play(MUSIC, 0.6f, true);
    ASSERT_NE(music, IAudioBackend::NO_PLAYBACK);
    ASSERT_NE(music, first);
    EXPECT_FALSE(audio->IsPlaying(first)) << "an ended id must not read the reused channel";
    audio->SetVolume(first, 0.f);
    audio->Stop(first);
    ASSERT_EQ(PlayingChannels().size(), 1u) << "a stale id stopped the channel's new playback";
    EXPECT_EQ(PlayingChannels()[0].second, 77) << "a stale id changed the new playback's volume";

    audio->SetVolume(music, 0.f);
    EXPECT_EQ(PlayingChannels()[0].second, 0);
    ASSERT_TRUE(watch.WaitForMixes(8)) << "the mixer stopped mixing";
    EXPECT_TRUE(audio->IsPlaying(music));
    audio->Stop(music);
    EXPECT_FALSE(audio->IsPlaying(music));
    EXPECT_TRUE(PlayingChannels().empty());
    audio->Stop(music);  // a second stop is ignored
    EXPECT_FALSE(audio->IsPlaying(IAudioBackend::NO_PLAYBACK));
}

TEST_F(SdlAudioBackendDummyDeviceTest, MissingOrBrokenSoundFilesAreLoggedOnceAndStaySilent) {
    for (const char* path : {"Sounds/Fanfare", "Sounds/Broken"}) {
        const AudioClip clip{path, 2.f};
        EXPECT_EQ(audio->Play(clip, 1.f, false), IAudioBackend::NO_PLAYBACK) << path;
        EXPECT_EQ(audio->Play(clip, 1.f, true), IAudioBackend::NO_PLAYBACK) << path;
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string("'") + path + ".wav'"), 1) << path;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "missing from the resources"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot be read"), 1);
    EXPECT_TRUE(PlayingChannels().empty());
    EXPECT_NE(audio->Play(CLICK, 1.f, false), IAudioBackend::NO_PLAYBACK)
        << "the others still play";
}

TEST_F(SdlAudioBackendDummyDeviceTest, AddsChannelsWhenAllPlayUpToItsLimit) {
    std::vector<AudioPlaybackId> ids;
    for (int i = 0; i < Platform::SdlAudioBackend::MAX_CHANNELS; ++i) {
        ids.push_back(audio->Play(MUSIC, 1.f, true));
        ASSERT_NE(ids.back(), IAudioBackend::NO_PLAYBACK) << "playback " << i;
    }
    EXPECT_EQ(audio->Play(CLICK, 1.f, false), IAudioBackend::NO_PLAYBACK);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: all 64 mixer channels are playing"), 1);
    for (AudioPlaybackId id : ids) EXPECT_TRUE(audio->IsPlaying(id));
    audio->Stop(ids[10]);
    const AudioPlaybackId click = audio->Play(CLICK, 1.f, false);
    EXPECT_NE(click, IAudioBackend::NO_PLAYBACK) << "a stopped channel is free again";
    EXPECT_FALSE(audio->IsPlaying(ids[10]));
    EXPECT_TRUE(audio->IsPlaying(ids[11]));
}

TEST_F(SdlAudioBackendDummyDeviceTest, TheGameSoundManagerPlaysItsMusicAndEffectsThroughTheMixer) {
    WorldOptions options;
    options.audioBackend = std::move(audio);
    World world(std::move(options));
    TesselCommon::SoundBuilder::BuildSoundManager(world);
    world.Step(0.016f);

    TesselCommon::SoundManager::Play("Music");
    TesselCommon::SoundManager::Play("Click");
    world.Step(0.016f);
    std::vector<int> volumes;
    for (const auto& [channel, volume] : PlayingChannels()) volumes.push_back(volume);
    EXPECT_EQ(volumes, (std::vector<int>{77, 128}))
        << "the music at 0.6 and the click at full volume";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(SdlAudioBackendVolumeTest, MapsZeroToOneOntoTheMixerRangeAndClampsTheRest) {
    struct Case {
        float volume;
        int expected;
    };
    const Case cases[] = {{0.f, 0},
                          {1.f, 128},
                          {0.5f, 64},
                          {0.6f, 77},
                          {-1.f, 0},
                          {2.f, 128},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 128}};
    for (const Case& c : cases)
        EXPECT_EQ(Platform::SdlAudioBackend::ToMixVolume(c.volume), c.expected)
            << "volume " << c.volume;
}

TEST(SdlAudioBackendClipsTest, TheBuiltSoundFilesLastAsLongAsTheClipsTheGameRegisters) {
    World world;
    Resources& resources = world.GetResources();
    TesselCommon::SoundBuilder::RegisterGameClips(resources);
    Platform::FileResourceReader files({LIFT_BUILT_RESOURCE_DIR});
    for (const char* name : {"Music", "Lift", "CoinCollected", "Click"}) {
        const std::string path = TesselCommon::SoundBuilder::ClipPath(name);
        const AudioClip* clip = resources.LoadClip(path);
        ASSERT_NE(clip, nullptr) << path;
        const std::optional<std::string> bytes = files.Read(path + ".wav");
        ASSERT_TRUE(bytes) << path << ".wav: expected the build to write it";
        SDL_AudioSpec format;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())),
                                 1, &format, &samples, &length),
                  nullptr)
            << path << ": " << SDL_GetError();
        const double seconds = static_cast<double>(length) /
                               (SDL_AUDIO_BITSIZE(format.format) / 8) / format.channels /
                               format.freq;
        SDL_FreeWAV(samples);
        EXPECT_EQ(format.freq, Platform::SdlAudioBackend::SAMPLE_RATE) << path;
        EXPECT_EQ(format.channels, Platform::SdlAudioBackend::CHANNELS) << path;
        EXPECT_NEAR(seconds, clip->length, 1e-3) << path;
    }
}

}  // namespace
}  // namespace Engine

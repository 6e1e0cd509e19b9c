// Audio sources on a recording back end and on the world's silent fallback, and haptic
// requests with and without a haptics back end.
#include "engine/AudioSource.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "platform/headless/RecordingAudioBackend.h"
#include "platform/headless/RecordingHaptics.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine {
namespace {

// --- audio source on a recording back end

class AudioSourceTest : public ::testing::Test {
protected:
    // Building the world calls Options(), which stores the back end's address in audio while the
    // members are still being initialised.
    AudioSourceTest() : world(Options()) {
        world.GetResources().RegisterClip({"Sounds/Lift", 0.8f});
        world.GetResources().RegisterClip({"Sounds/Coin", 0.3f});
        // The created object owns the source, so the raw pointer is good only until that object's
        // destruction is carried out at the end of a frame.
        source = world.CreateObject("Lift").AddComponent<AudioSource>();
    }

    WorldOptions Options() {
        auto backend = std::make_unique<Platform::RecordingAudioBackend>();
        // The address is taken before the move below; afterwards the world's options own the back
        // end and this pointer only observes it.
        audio = backend.get();
        WorldOptions options;
        options.audioBackend = std::move(backend);
        return options;
    }

    // Needs at least one recorded playback, since back() on an empty list is undefined. It follows
    // the newest playback, so tests copy the id before starting another.
    const Platform::RecordingAudioBackend::Playback& Last() const {
        return audio->GetPlaybacks().back();
    }

    // Must stay declared before world. Members are initialised in declaration order, so below
    // world this nullptr would overwrite the address that Options() has just stored.
    Platform::RecordingAudioBackend* audio = nullptr;
    World world;
    AudioSource* source;
};

TEST_F(AudioSourceTest, PlayStartsTheClipAndReplacesTheLastPlay) {
    ASSERT_TRUE(source->SetClip("Sounds/Lift"));
    source->SetVolume(0.5f);
    source->Play();
    ASSERT_EQ(audio->GetPlaybacks().size(), 1u);
    EXPECT_EQ(Last().clipPath, "Sounds/Lift");
    EXPECT_FLOAT_EQ(Last().volume, 0.5f);
    EXPECT_FALSE(Last().loop);
    EXPECT_TRUE(source->IsPlaying());

    // After the second Play, Last() means the new playback, so the first is reachable only through
    // this saved id.
    const AudioPlaybackId first = Last().id;
    source->SetLoop(true);
    source->Play();
    EXPECT_FALSE(audio->IsPlaying(first)) << "playing again stops the earlier play";
    EXPECT_TRUE(Last().loop);
    EXPECT_EQ(audio->CountPlaying(), 1);

    // Finish plays the part of a clip running out by itself. The source was not told to stop, so
    // IsPlaying has to reflect the back end's state.
    audio->Finish(Last().id);
    EXPECT_FALSE(source->IsPlaying()) << "the back end's end of the clip shows";
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->CountPlaying(), 0);
}

TEST_F(AudioSourceTest, VolumeAndMuteReachWhatPlaysIncludingOneShots) {
    source->SetClip(AudioClip{"Sounds/Lift", 0.8f});
    source->SetVolume(0.8f);
    source->Play();
    const AudioPlaybackId main = Last().id;
    source->PlayOneShot("Sounds/Coin", 0.5f);
    const AudioPlaybackId shot = Last().id;
    // 0.8 source volume times 0.5 scale gives 0.4. The clip's own second value, 0.3 where it was
    // registered, is a length and plays no part.
    EXPECT_FLOAT_EQ(audio->Find(shot)->volume, 0.4f) << "volume times the one-shot's scale";
    EXPECT_TRUE(audio->IsPlaying(main)) << "a one-shot plays beside the clip";

    source->SetMute(true);
    EXPECT_FLOAT_EQ(audio->Find(main)->volume, 0.f);
    EXPECT_FLOAT_EQ(audio->Find(shot)->volume, 0.f);
    EXPECT_TRUE(source->IsPlaying()) << "muted sources keep playing";
    source->SetMute(false);
    // The value 2 is stored as 1, so the running one-shot moves to 1 x 0.5 = 0.5. Its scale must
    // therefore outlive both the mute and the volume change.
    source->SetVolume(2.f);
    EXPECT_FLOAT_EQ(source->GetVolume(), 1.f) << "volume is clamped to 1";
    EXPECT_FLOAT_EQ(audio->Find(main)->volume, 1.f);
    EXPECT_FLOAT_EQ(audio->Find(shot)->volume, 0.5f);

    // The one-shot is still running here, which is what makes the next check meaningful.
    audio->Finish(main);
    EXPECT_FALSE(source->IsPlaying()) << "one-shots do not count as the source playing";

    source->Stop();
    EXPECT_FALSE(audio->IsPlaying(shot)) << "Stop ends the one-shots too";
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
    source->SetClip("Sounds/Lift");
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot("Sounds/Coin");
    world.Destroy(source->GetGameObject());
    // The two are the looping clip and the one-shot. Neither would end by itself here, so the drop
    // to 0 after the step comes from the destruction.
    EXPECT_EQ(audio->CountPlaying(), 2) << "destruction waits for the end of the frame";
    world.Step(0.1f);
    EXPECT_EQ(audio->CountPlaying(), 0);
}

TEST_F(AudioSourceTest, MissingClipsAndInactiveObjectsAreLoggedAndPlayNothing) {
    ::Testing::RecordingLogSink log;
    // Six calls warn: Play with no clip set, the two uses of the missing clip, the NaN one-shot
    // scale, the NaN volume, and Play on the inactive object. Setting the existing clip in between
    // succeeds and adds none.
    source->Play();
    EXPECT_FALSE(source->SetClip("Sounds/Missing"));
    source->PlayOneShot("Sounds/Missing");
    source->PlayOneShot(AudioClip{"Sounds/Coin", 0.3f}, std::nanf(""));
    source->SetVolume(std::nanf(""));
    source->SetClip("Sounds/Lift");
    source->GetGameObject().SetActive(false);
    source->Play();
    EXPECT_EQ(audio->GetPlaybacks().size(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: "), 6);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no clip 'Sounds/Missing'"), 2);
    // The NaN was refused rather than clamped, so the volume keeps its starting value of 1.
    EXPECT_FLOAT_EQ(source->GetVolume(), 1.f);
}

// --- the silent fallback

TEST(SilentAudioTest, PlaybacksLastTheirClipLengthOfRealTime) {
    // No audio back end is given in the options, so the world uses its silent one, which only
    // keeps time.
    World world;
    auto* source = world.CreateObject("Music").AddComponent<AudioSource>();
    source->SetClip(AudioClip{"Sounds/Lift", 1.f});
    world.GetClock().SetTimeScale(0.f);  // game time stands still; real time does not
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    world.Step(0.5f);
    EXPECT_TRUE(source->IsPlaying());
    // 0.5 + 0.5 is exactly 1 in floating point, so this checks that a playback ends on reaching
    // its length, not only after passing it.
    world.Step(0.5f);
    EXPECT_FALSE(source->IsPlaying()) << "a 1 s clip has ended after 1 s";

    source->SetLoop(true);
    source->Play();
    for (int i = 0; i < 10; ++i) world.Step(1.f);
    EXPECT_TRUE(source->IsPlaying()) << "a loop plays until stopped";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    ::Testing::RecordingLogSink log;
    source->SetLoop(false);
    source->SetClip(AudioClip{"Sounds/Broken", std::nanf("")});
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "a clip of unknown length plays for no time";
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: clip 'Sounds/Broken' has length nan"), 1);
}

// --- haptics

TEST(HapticsTest, RequestsReachTheBackEndAsAsked) {
    auto haptics = std::make_unique<Platform::RecordingHaptics>();
    // Taken before the move, because the world owns the recorder from then on.
    Platform::RecordingHaptics* recorder = haptics.get();
    WorldOptions options;
    options.haptics = std::move(haptics);
    World world(std::move(options));

    EXPECT_TRUE(world.GetHaptics().IsSupported());
    world.GetHaptics().Vibrate({HapticKind::None});
    world.GetHaptics().Vibrate({HapticKind::MediumImpact, 0.5f, 0.1f});
    // The first entry spells out the defaults, 1 and 0, that the short request above left unset.
    // It also shows that a request of kind None is passed on, not filtered out.
    const std::vector<HapticRequest> expected = {{HapticKind::None, 1.f, 0.f},
                                                 {HapticKind::MediumImpact, 0.5f, 0.1f}};
    EXPECT_EQ(recorder->GetRequests(), expected);
}

TEST(HapticsTest, WithoutABackEndRequestsGoToTheDebugLog) {
    World world;
    EXPECT_FALSE(world.GetHaptics().IsSupported());
    ::Testing::RecordingLogSink log;
    // The log level is shared by the whole process, so it is put back right after the call;
    // otherwise later tests would run at Debug.
    const LogLevel level = Log::GetLevel();
    Log::SetLevel(LogLevel::Debug);
    world.GetHaptics().Vibrate({HapticKind::MediumImpact, 0.5f, 0.1f});
    Log::SetLevel(level);
    EXPECT_EQ(log.Count(LogLevel::Debug, "HAPTICS: no haptics back end; dropped MediumImpact"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace Engine

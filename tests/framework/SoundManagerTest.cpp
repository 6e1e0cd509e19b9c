// The sound manager: stored settings, registration by object name, music volume, effects
// and music gated by their settings, haptic requests, and the press sound of buttons.
#include "framework/SoundManager.h"

#include "framework/BtnSound.h"
#include "framework/Sound.h"
#include "framework/SoundBuilder.h"
#include "framework/SoundConstant.h"

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PreferenceStore.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "platform/headless/RecordingAudioBackend.h"
#include "platform/headless/RecordingHaptics.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TesselCommon {
namespace {

using Engine::HapticKind;
using Engine::HapticRequest;

// These tests drive the static calls of SoundManager in a world whose audio and haptics backends
// only record, then read the outcome back from the recorded playbacks and requests, the
// preferences, the static settings and the log. The settings are shared statics: a fresh world
// finds them on, and a manager overwrites them with the stored values when it is built. A test
// that needs a setting stored off must therefore write the preference before it builds the
// manager. Tests of registration build their own object tree, while the others use the game's
// sounds from SoundBuilder.
constexpr float SOUND_DT = 1.f / 60.f;
const std::string CLICK = BtnSound::DEFAULT_SOUND_NAME;

class SoundManagerTest : public ::testing::Test {
protected:
    // Builds the recorders, keeps plain pointers to them and hands ownership to the options. The
    // pointers must be taken before the moves, which leave the unique_ptrs null, and they are good
    // only as long as the world lives.
    Engine::WorldOptions Options() {
        Engine::WorldOptions options;
        auto recordingAudio = std::make_unique<Platform::RecordingAudioBackend>();
        auto recordingHaptics = std::make_unique<Platform::RecordingHaptics>();
        audio = recordingAudio.get();
        haptics = recordingHaptics.get();
        options.audioBackend = std::move(recordingAudio);
        options.haptics = std::move(recordingHaptics);
        return options;
    }

    Engine::PreferenceStore& Prefs() { return world.GetPreferences(); }
    SoundManager& BuildGameSounds() {
        return *SoundBuilder::BuildSoundManager(world).GetComponent<SoundManager>();
    }
    // The name must belong to an object in the world that has an AudioSource, since neither lookup
    // is checked for null.
    Engine::AudioSource& Source(const std::string& sound) {
        return *world.Find(sound)->GetComponent<Engine::AudioSource>();
    }
    // Playbacks of the game clip of `sound`, in the order they started.
    std::vector<Platform::RecordingAudioBackend::Playback> Started(const std::string& sound) const {
        // The match is by clip path, so two objects that share a clip cannot be told apart here.
        // The result holds copies: a later stop or volume change shows only after another call.
        std::vector<Platform::RecordingAudioBackend::Playback> found;
        for (const auto& p : audio->GetPlaybacks())
            if (p.clipPath == SoundBuilder::ClipPath(sound)) found.push_back(p);
        return found;
    }

    // Owned by the world.
    Platform::RecordingAudioBackend* audio = nullptr;
    Platform::RecordingHaptics* haptics = nullptr;
    ::Testing::RecordingLogSink log;
    // Must stay the last member. Its initializer runs Options(), which fills the two pointers
    // above; declared before them, it would have its values wiped by their own nullptr
    // initializers. The log also comes first, so it exists while the world is built and until
    // after it is destroyed.
    Engine::World world{Options()};
};

// Each case's world is the outermost one, so it starts as a fresh process would.
TEST(SoundManagerSettingsTest, SettingsAreOnUntilAManagerReadsTheStoredOnes) {
    // One start of the game: `store` writes the preferences before the manager exists, the three
    // flags are the settings expected once it has read them, and `warnings` counts the complaints
    // about malformed values.
    struct Case {
        const char* label;
        std::function<void(Engine::PreferenceStore&)> store;
        bool music, sound, vibration;
        int warnings;
    };
    const Case cases[] = {
        {"first run, nothing stored", [](auto&) {}, true, true, true, 0},
        {"music stored off", [](auto& p) { p.SetInt("onMusic", 0); }, false, true, true, 0},
        {"effects stored off", [](auto& p) { p.SetInt("onSound", 0); }, true, false, true, 0},
        {"vibration stored off", [](auto& p) { p.SetInt("onVibration", 0); }, true, true, false, 0},
        {"all stored on",
         [](auto& p) {
             for (const char* key : {"onMusic", "onSound", "onVibration"}) p.SetInt(key, 1);
         },
         true, true, true, 0},
        {"an integer but 1 reads as off", [](auto& p) { p.SetInt("onSound", 7); }, true, false,
         true, 1},
        {"no integer reads as on", [](auto& p) { p.SetString("onMusic", "0"); }, true, true, true,
         1},
    };
    for (const Case& c : cases) {
        ::Testing::RecordingLogSink caseLog;
        // Declared after the log so that it is destroyed first. Its end also takes the case's
        // manager away, which is why the next case can expect INSTANCE to be empty.
        Engine::World caseWorld;
        // Has to come before the manager is built, because that is when the stored values are
        // read. With 7 stored for onSound, the flag is still true at the check below, then turns
        // false with one warning.
        c.store(caseWorld.GetPreferences());
        EXPECT_TRUE(SoundManager::onMusic && SoundManager::onSound && SoundManager::onVibration)
            << c.label << ": expected every setting on before a manager wakes";
        EXPECT_FALSE(SoundManager::INSTANCE) << c.label;

        SoundManager& manager =
            *SoundBuilder::BuildSoundManager(caseWorld).GetComponent<SoundManager>();
        EXPECT_EQ(SoundManager::INSTANCE.Get(), &manager) << c.label;
        EXPECT_EQ(SoundManager::onMusic, c.music) << c.label;
        EXPECT_EQ(SoundManager::onSound, c.sound) << c.label;
        EXPECT_EQ(SoundManager::onVibration, c.vibration) << c.label;
        EXPECT_EQ(caseLog.Count(Engine::LogLevel::Warning, "SOUND: preference"), c.warnings)
            << c.label;

        SoundManager::OnMusic(false);  // must not leak into the next world
    }
}

TEST_F(SoundManagerTest, GameSoundsAreRegisteredWithTheirClips) {
    SoundManager& manager = BuildGameSounds();
    std::vector<std::string> names;
    for (const auto& [name, sound] : manager.GetDicSound()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{CLICK, SoundConstant::COIN_COLLECTED,
                                               SoundConstant::LIFT, SoundConstant::MUSIC}));
    ASSERT_EQ(manager.GetListMusic().size(), 1u);
    EXPECT_EQ(manager.GetListMusic()[0]->GetName(), SoundConstant::MUSIC);
    EXPECT_TRUE(Source(SoundConstant::MUSIC).IsLooping());
    EXPECT_FALSE(Source(SoundConstant::LIFT).IsLooping());
    EXPECT_EQ(audio->GetPlaybacks().size(), 0u) << "nothing starts by itself";
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0);

    // Both calls go to the one AudioSource of the sound, so the second cuts off the first: two
    // playbacks are recorded, and only the later one is still playing.
    SoundManager::Play(SoundConstant::LIFT);
    SoundManager::Play(SoundConstant::LIFT);
    ASSERT_EQ(Started(SoundConstant::LIFT).size(), 2u);
    EXPECT_FALSE(Started(SoundConstant::LIFT)[0].playing) << "a replay starts from the beginning";
    EXPECT_TRUE(Source(SoundConstant::LIFT).IsPlaying());
    SoundManager::Stop(SoundConstant::LIFT);
    EXPECT_FALSE(Source(SoundConstant::LIFT).IsPlaying());
}

TEST_F(SoundManagerTest, MusicStoredOffIsNotPlayedAndTurningItOnDoesNotStartIt) {
    Prefs().SetInt("onMusic", 0);
    BuildGameSounds();
    SoundManager::Play(SoundConstant::MUSIC);
    SoundManager::Play(SoundConstant::LIFT);
    EXPECT_TRUE(Started(SoundConstant::MUSIC).empty());
    EXPECT_EQ(Started(SoundConstant::LIFT).size(), 1u) << "effects follow their own setting";

    SoundManager::OnMusic(true);
    // The fallback of -1 tells a value that was never stored from a stored 0 or 1.
    EXPECT_EQ(Prefs().GetInt("onMusic", -1), 1);
    EXPECT_TRUE(Started(SoundConstant::MUSIC).empty()) << "music waits for its next Play";
    SoundManager::Play(SoundConstant::MUSIC);
    ASSERT_EQ(Started(SoundConstant::MUSIC).size(), 1u);
    EXPECT_FLOAT_EQ(Started(SoundConstant::MUSIC)[0].volume, 0.6f);
}

TEST_F(SoundManagerTest, EffectsOffSilenceEffectsButNotMusicOrWhatAlreadyPlays) {
    BuildGameSounds();
    SoundManager::Play(SoundConstant::LIFT);
    // The setting is looked at when Play is called, so switching it off blocks new effects and
    // leaves the running one alone.
    SoundManager::OnSound(false);
    EXPECT_EQ(Prefs().GetInt("onSound", -1), 0);
    EXPECT_TRUE(Source(SoundConstant::LIFT).IsPlaying()) << "a playing effect is not touched";

    for (const std::string_view name :
         {BtnSound::DEFAULT_SOUND_NAME, SoundConstant::COIN_COLLECTED, SoundConstant::LIFT}) {
        SoundManager::Play(name);
        // Lift expects 1 because it was started once before the setting went off; the other two
        // have never played and expect 0.
        EXPECT_EQ(Started(std::string(name)).size(), name == SoundConstant::LIFT ? 1u : 0u) << name;
    }
    SoundManager::Play(SoundConstant::MUSIC);
    EXPECT_TRUE(Source(SoundConstant::MUSIC).IsPlaying());

    SoundManager::OnSound(true);
    SoundManager::Play(CLICK);
    EXPECT_EQ(Started(CLICK).size(), 1u);
}

TEST_F(SoundManagerTest, OnMusicSilencesPlayingMusicAndRestoresItsStartVolume) {
    BuildGameSounds();
    SoundManager::Play(SoundConstant::MUSIC);
    SoundManager::Play(CLICK);

    SoundManager::OnMusic(false);
    EXPECT_EQ(Prefs().GetInt("onMusic", -1), 0);
    // A copy taken after the switch, so it shows the muted state. The playback is still the one
    // started above, with its volume changed from 0.6 to 0.
    const auto music = Started(SoundConstant::MUSIC);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].playing) << "music goes on, silently";
    EXPECT_FLOAT_EQ(music[0].volume, 0.f);
    EXPECT_FLOAT_EQ(Started(CLICK)[0].volume, 1.f) << "effects keep their volume";
    SoundManager::Play(SoundConstant::MUSIC);
    EXPECT_EQ(Started(SoundConstant::MUSIC).size(), 1u) << "no Play while music is off";

    SoundManager::OnMusic(true);
    // The same playback as before, still at index 0, is audible again at its own starting volume
    // of 0.6 and not at full volume.
    EXPECT_FLOAT_EQ(Started(SoundConstant::MUSIC)[0].volume, 0.6f);
    EXPECT_TRUE(Started(SoundConstant::MUSIC)[0].playing);
}

TEST_F(SoundManagerTest, RegistrationStopsAtTheFirstRepeatedName) {
    SoundManager* manager = nullptr;
    {
        // The manager is added before its children, yet it must find them when it registers
        // sounds. The scope keeps the whole tree under construction until the closing brace, so
        // the checks on registration come after it.
        Engine::World::BuildScope scope(world);
        Engine::GameObject& root = world.CreateObject("SoundManager");
        manager = root.AddComponent<SoundManager>();
        // Placed ahead of the repeated name, so its absence from the dictionary comes from being
        // inactive and not from registration having stopped.
        SoundBuilder::BuildSoundObject(world, root.GetTransform(), "Hidden", "Sounds/Lift", false)
            .SetActive(false);
        // Registration takes Jump, then Land, meets Jump again, warns and stops there. Theme,
        // created after it, is never reached.
        for (const char* name : {"Jump", "Land", "Jump"})
            SoundBuilder::BuildSoundObject(world, root.GetTransform(), name, "Sounds/Lift", false);
        SoundBuilder::BuildSoundObject(world, root.GetTransform(), "Theme", "Sounds/Music", true);
    }
    std::vector<std::string> names;
    for (const auto& [name, sound] : manager->GetDicSound()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Jump", "Land"}));
    EXPECT_TRUE(manager->GetListMusic().empty()) << "the music after the repeat is not registered";
    const auto lines = log.Lines();
    // The exact text is checked here; the count below adds that the repeat is reported only once.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const auto& l) { return l.text == "Sound exist: Jump"; }));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "Sound exist: "), 1);

    // Three ways to be unregistered: after the stop, inactive, and no such object. All the
    // recorded playbacks are checked, because these objects share clips and Started could not
    // separate them.
    SoundManager::Play("Theme");
    SoundManager::Play("Hidden");
    SoundManager::Play("Nobody");
    EXPECT_TRUE(audio->GetPlaybacks().empty());
}

TEST_F(SoundManagerTest, HapticsAreRequestedOnlyWhileVibrationIsOn) {
    // Works with no manager in the world, since the setting is static and starts on. A plain
    // Vibrate is recorded as kind None, and VibrateMedium as MediumImpact.
    SoundManager::Vibrate();
    EXPECT_EQ(haptics->GetRequests(), (std::vector<HapticRequest>{{.kind = HapticKind::None}}))
        << "vibration is on before any manager";
    haptics->Clear();

    Prefs().SetInt("onVibration", 0);
    BuildGameSounds();
    SoundManager::Vibrate();
    SoundManager::VibrateMedium();
    EXPECT_TRUE(haptics->GetRequests().empty()) << "stored off";

    SoundManager::OnVibration(true);
    EXPECT_EQ(Prefs().GetInt("onVibration", -1), 1);
    SoundManager::Vibrate();
    SoundManager::VibrateMedium();
    EXPECT_EQ(haptics->GetRequests(), (std::vector<HapticRequest>{
                                          {.kind = HapticKind::None},
                                          {.kind = HapticKind::MediumImpact},
                                      }));

    haptics->Clear();
    SoundManager::OnVibration(false);
    EXPECT_EQ(Prefs().GetInt("onVibration", -1), 0);
    SoundManager::Vibrate();
    EXPECT_TRUE(haptics->GetRequests().empty());
}

TEST_F(SoundManagerTest, WithoutManagerOrSourceNothingPlaysAndSettingsStillStore) {
    Engine::GameObject& managerObject = SoundBuilder::BuildSoundManager(world);
    world.Destroy(managerObject);
    // The frame lets the destruction take effect before INSTANCE is read.
    world.Step(SOUND_DT);
    EXPECT_FALSE(SoundManager::INSTANCE) << "a destroyed manager reads as absent";
    SoundManager::Play(SoundConstant::MUSIC);
    SoundManager::Stop(SoundConstant::MUSIC);
    // With no manager present the call still has to change the static flag and store the
    // preference, so that the next manager reads the choice.
    SoundManager::OnMusic(false);
    EXPECT_FALSE(SoundManager::onMusic);
    EXPECT_EQ(Prefs().GetInt("onMusic", -1), 0);
    EXPECT_TRUE(audio->GetPlaybacks().empty());

    // A Sound whose object has no AudioSource.
    {
        Engine::World::BuildScope scope(world);
        Engine::GameObject& root = world.CreateObject("SoundManager");
        root.AddComponent<SoundManager>();
        // The sound is registered under its object's name even without a source to play, so Play
        // and Stop must cope with the missing AudioSource.
        world.CreateObject("Bare", &root.GetTransform()).AddComponent<Sound>();
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "SOUND: 'Bare' has no AudioSource"), 1);
    SoundManager::Play("Bare");
    SoundManager::Stop("Bare");
    EXPECT_TRUE(audio->GetPlaybacks().empty());
}

TEST_F(SoundManagerTest, BtnSoundPlaysOnPointerDownBeforeTheClick) {
    BuildGameSounds();
    Engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Engine::Canvas>();
    std::vector<std::string> journal;
    auto makeButton = [&](const std::string& name, float y) -> Engine::GameObject& {
        Engine::GameObject& o = world.CreateObject(name, &canvas.GetTransform());
        o.AddComponent<Engine::Image>();
        // The buttons sit 300 apart and are 120 high, which leaves a gap of 180, so a tap on one
        // cannot land on the other.
        o.GetTransform().SetRect({0.5f, 0.5f}, {0.f, y}, {300.f, 120.f});
        // The name is captured by copy because the parameter is gone by the time of the click. The
        // line records how many sounds are playing at that moment: 1 shows that the press sound
        // started before the click was delivered.
        o.AddComponent<Engine::Button>()->AddListener([&, name] {
            journal.push_back(name + ".click with " + std::to_string(audio->CountPlaying()) +
                              " playing");
        });
        o.AddComponent<BtnSound>();
        return o;
    };
    Engine::GameObject& sell = makeButton("btnSell", 0.f);
    sell.AddComponent<BtnSound>();  // one too many: removed
    // The sound name is changed after the component was added, so it has to be read at the press.
    makeButton("btnLift", 300.f).GetComponent<BtnSound>()->soundName = SoundConstant::LIFT;
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "second BtnSound"), 1);
    world.Step(SOUND_DT);

    ASSERT_TRUE(world.GetUI().TapObject("btnSell").IsOk());
    world.Step(SOUND_DT);
    EXPECT_EQ(journal, (std::vector<std::string>{"btnSell.click with 1 playing"}));
    // One playback, not two: the surplus BtnSound was really removed and did not double the sound.
    EXPECT_EQ(Started(CLICK).size(), 1u);

    ASSERT_TRUE(world.GetUI().TapObject("btnLift").IsOk());
    world.Step(SOUND_DT);
    EXPECT_EQ(Started(SoundConstant::LIFT).size(), 1u);
    // Still 1, because btnLift played its own sound in place of the default one.
    EXPECT_EQ(Started(CLICK).size(), 1u);

    SoundManager::OnSound(false);
    ASSERT_TRUE(world.GetUI().TapObject("btnSell").IsOk());
    world.Step(SOUND_DT);
    EXPECT_EQ(Started(CLICK).size(), 1u) << "effects off: the click is silent";
    // Three clicks in all: btnSell, btnLift and the silent btnSell.
    EXPECT_EQ(journal.size(), 3u) << "but the buttons still work";
}

}  // namespace
}  // namespace TesselCommon

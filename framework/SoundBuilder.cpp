// Sound objects, the game's sound manager and its clips.
#include "framework/SoundBuilder.h"

#include "framework/BtnSound.h"
#include "framework/Sound.h"
#include "framework/SoundConstant.h"
#include "framework/SoundManager.h"

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"

#include <utility>

namespace TesselCommon {
namespace {

// One table drives both clip registration and the building of sound objects. A row's name becomes
// the object's name and, through ClipPath, the path that ties the object's source to its
// registered clip. Building the manager registers the clips, then creates one child object per row
// under it.
struct GameSound {
    const char* name;
    float clipSeconds;
    bool isMusic;
    float volume;
};

// The music loops under the effects, a little quieter than them.
constexpr GameSound GAME_SOUNDS[] = {
    {SoundConstant::MUSIC, 16.f, true, 0.6f},
    {SoundConstant::LIFT, 0.6f, false, 1.f},
    {SoundConstant::COIN_COLLECTED, 0.5f, false, 1.f},
    {BtnSound::DEFAULT_SOUND_NAME, 0.1f, false, 1.f},
};

}  // namespace

void SoundBuilder::RegisterGameClips(Engine::Resources& resources) {
    for (const GameSound& sound : GAME_SOUNDS) {
        std::string path = ClipPath(sound.name);
        // A clip already found under this path is kept, so calling this again does not register it
        // twice.
        if (resources.LoadClip(path)) continue;
        resources.RegisterClip(Engine::AudioClip{std::move(path), sound.clipSeconds});
    }
}

Engine::GameObject& SoundBuilder::BuildSoundObject(Engine::World& world, Engine::Transform& parent,
                                                   std::string name, std::string clipPath,
                                                   bool isMusic, float volume, bool loop) {
    // The Sound reads the source's volume on waking, so it wakes after the source is set.
    Engine::World::BuildScope scope(world);
    Engine::GameObject& object = world.CreateObject(std::move(name), &parent);
    Engine::AudioSource& source = *object.AddComponent<Engine::AudioSource>();
    source.SetClip(std::string_view(clipPath));
    source.SetVolume(volume);
    source.SetLoop(loop);
    object.AddComponent<Sound>()->isMusic = isMusic;
    return object;
}

Engine::GameObject& SoundBuilder::BuildSoundManager(Engine::World& world,
                                                    Engine::Transform* parent) {
    // Clips come first because the sources built below refer to them by path.
    RegisterGameClips(world.GetResources());
    // This scope spans the manager and the whole loop; BuildSoundObject opens its own inside it.
    Engine::World::BuildScope scope(world);
    Engine::GameObject& object = world.CreateObject(MANAGER_OBJECT_NAME, parent);
    object.AddComponent<SoundManager>();
    // The last argument is the loop flag, taken from isMusic: the MUSIC row gives a looping source
    // at volume 0.6, the LIFT row one at volume 1 that plays once.
    for (const GameSound& sound : GAME_SOUNDS)
        BuildSoundObject(world, object.GetTransform(), sound.name, ClipPath(sound.name),
                         sound.isMusic, sound.volume, sound.isMusic);
    return object;
}

}  // namespace TesselCommon

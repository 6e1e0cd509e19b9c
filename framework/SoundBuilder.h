// Builds sound objects and the game's sound manager for scene builders, and registers the
// game's clips. Main thread only.
//
//     SoundBuilder::RegisterGameClips(world.GetResources());
//     SoundBuilder::BuildSoundManager(world);                  // in the game scene's builder
#pragma once

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <string>

namespace TesselCommon {

class SoundBuilder {
public:
    // Name of the object BuildSoundManager makes.
    static constexpr const char* MANAGER_OBJECT_NAME = "SoundManager";

    // Where the game's clips are registered in the resources: "Sounds/" and the sound name.
    static std::string ClipPath(const std::string& soundName) { return "Sounds/" + soundName; }

    SoundBuilder() = delete;

    // Registers a clip for each of the game's four sounds (Music, Lift, CoinCollected,
    // Click) under ClipPath, with its length in seconds (that of its sound file,
    // "Sounds/<name>.wav", which the build writes). A path registered already is kept.
    static void RegisterGameClips(Engine::Resources& resources);

    // A new child of `parent` named `name`, with an AudioSource playing the clip registered
    // at `clipPath` (an unknown path is logged by the source, which then plays nothing)
    // at `volume`, looping or not, and a Sound beside it. Nothing starts playing.
    static Engine::GameObject& BuildSoundObject(Engine::World& world, Engine::Transform& parent,
                                                std::string name, std::string clipPath,
                                                bool isMusic, float volume = 1.f,
                                                bool loop = false);

    // An object named MANAGER_OBJECT_NAME under `parent` (nullptr: a scene root) holding a
    // SoundManager, with the game's four sounds below it: looping music "Music" and the
    // effects "Lift", "CoinCollected" and "Click". Registers the game's clips first (see
    // RegisterGameClips). The manager wakes after its sounds are in place.
    static Engine::GameObject& BuildSoundManager(Engine::World& world,
                                                 Engine::Transform* parent = nullptr);
};

}  // namespace TesselCommon

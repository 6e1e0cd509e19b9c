// The headless driver's view of the game scene: answers `state` with the progress record,
// the texts of the scene's labels, the visible buttons and the lift cycle's phase, and
// resolves tap names ("Owner.field" or an object name unique in the scene) to objects
// tapped through the UI hit test.
#pragma once

#include "apps/ScriptDriver.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class World;
}

namespace Apps {

class GameDriver {
public:
    explicit GameDriver(Engine::World& world) : world(world) {}

    // Registers the game scene, runs the game's start-up, loads the scene and runs its
    // first frame (of no duration), so the saved game is on screen before the first
    // command. Answers the start-up's error message (a broken configuration) instead,
    // with nothing loaded.
    static std::optional<std::string> StartGame(Engine::World& world);

    ScriptDriver::Hooks GetHooks();

    nlohmann::json State() const;
    // None when the tap was queued; else why not.
    std::optional<std::string> Tap(std::string_view name);

private:
    Engine::World& world;
};

}  // namespace Apps

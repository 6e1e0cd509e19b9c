// The headless driver's view of the game: starts a run (StartGame) and answers `state` with
// the open scene, the SDK start-up's services, the progress record,
// the texts of the scene's labels, the shown fields, the lift cycle's phase, the remote
// tuning values in force and the analytics events written in this run by name (and those
// that could not be written), and
// resolves tap names ("Owner.field" or an object name unique in the scene) to objects
// tapped through the UI hit test.
#pragma once

#include "apps/ScriptDriver.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

namespace Apps {

class GameDriver {
public:
    explicit GameDriver(Engine::World& world) : world(world) {}

    // How a run starts.
    struct StartOptions {
        // The scene the run starts in: "Splash" (the game as it ships) or "Game".
        std::string scene = "Splash";
        // Places the SDK's service objects (DesktopServices::PlaceSdkObjects); empty: none.
        std::function<void(Engine::World&)> placeSdkObjects;
        // The SDK start-up's server-client step (TesselSdk::startServerClient); empty: none.
        std::function<void()> startServerClient;
    };

    // Reads the SDK configuration, wires the start-up hooks (the splash's game start-up is
    // GameManager::Init), registers the "Splash" and "Game" scenes and starts the run:
    // - "Splash": loads the splash scene and runs its first frame (of no duration), in
    //   which the SDK and the game start; the splash then loads the game scene after its
    //   time;
    // - "Game": the same SDK start-up as the splash's (as if the run began in the splash),
    //   the game's start-up and the wait for the remote values kept from the last run,
    //   then the game scene and its first frame, so the saved game is on screen before the
    //   first command.
    // Answers the game start-up's error message (a broken configuration) instead, or an
    // error for a scene that is neither.
    static std::optional<std::string> StartGame(Engine::World& world, const StartOptions& options);
    // The game as it ships, without the SDK's service objects: from the splash on.
    static std::optional<std::string> StartGame(Engine::World& world);

    ScriptDriver::Hooks GetHooks();

    // The driver's `remote [SECONDS]`: runs frames of no game time until the start-up's
    // remote configuration has settled (values applied, or none to fetch) or SECONDS of
    // real time passed: {"ok":true,"settled":<bool>}, with "fetch":"failed" and its
    // "reason" when it settled without fetched values (no source, say). Answers at once
    // {"ok":true,"settled":false,"fetch":"not started"} when the services were never started,
    // and an error for SECONDS that is not a finite number of at least 0.
    static constexpr double DEFAULT_REMOTE_WAIT_SECONDS = 15.0;
    nlohmann::json AwaitRemote(std::string_view argument);

    // The driver's `server [SECONDS]`: runs frames of no game time until the game server's
    // client has its session open (the session opening answered on the connection now up)
    // or SECONDS of real time passed: {"ok":true,"connected":true,"sessionOpen":true}, or an
    // error naming the address and the connection's state on time-out, or when there is no
    // server client; an error for SECONDS that is not a finite number of at least 0.
    static constexpr double DEFAULT_SERVER_WAIT_SECONDS = 15.0;
    nlohmann::json AwaitServer(std::string_view argument);

    // The driver's `property KEY VALUE`: the player's server-side property KEY set to the
    // text VALUE through the game server's client ("update_property"; a score, say):
    // {"ok":true}, or an error when there is no server client or no key and value.
    nlohmann::json SendProperty(std::string_view argument);

    nlohmann::json State() const;
    // None when the tap was queued; else why not.
    std::optional<std::string> Tap(std::string_view name);
    // None when a drag of `dy` canvas units up from the named object's centre was queued.
    std::optional<std::string> Drag(std::string_view name, float dy);

private:
    // The object `name` stands for: "Owner.field" of the scene or an open popup
    // ("ItemBag[3].btnSelect"), else an object name unique in the scene; nullptr with
    // `error` set when there is none.
    Engine::GameObject* Resolve(std::string_view name, std::string& error) const;

    Engine::World& world;
};

}  // namespace Apps

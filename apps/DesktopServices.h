// The programs' service back ends and the SDK's service objects: the analytics and
// attribution logs and the remote configuration of the data folder, and the analytics
// fan-out object (with the game server's client among its sinks) that the splash scene
// places for the SDK start-up.
#pragma once

#include "apps/GameDriver.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {
class IAnalytics;
class IAttribution;
class IRemoteConfig;
class ISocialLogin;
class World;
}  // namespace Engine

namespace Apps {

// Where the game server's client connects, and how it looks names up.
struct ServerSettings {
    // The address that turns the client off (--server off): it never connects.
    static constexpr const char* OFF = "off";
    // The Socket.IO endpoint; empty: the client's default, a local development server.
    std::string address;
    std::filesystem::path caFile;  // a CA trusted besides the system's for wss/https
    std::string nameServers;       // "address[:port],..."; empty: the system's
    bool autoConnect = true;       // false: the client is made but never connects
};

class DesktopServices {
public:
    // The attribution event tokens of the fan-out's named events (scene data).
    static constexpr const char* EVENT_TOKENS_RESOURCE = "Config/AdjustEvents.json";

    std::unique_ptr<Engine::IAnalytics> analytics;
    std::unique_ptr<Engine::IAttribution> attribution;
    std::unique_ptr<Engine::IRemoteConfig> remoteConfig;
    // Writes its app activations into the attribution's run file.
    std::unique_ptr<Engine::ISocialLogin> socialLogin;
    // The game server's client settings from "services.json" and the command line.
    ServerSettings server;

    // The back ends over `dataDir` and its "services.json"; `remoteConfigSource` (the
    // --remote-config value) and `serverAddress` (--server) replace the settings' values
    // when not empty; the address ServerSettings::OFF makes a client that never connects.
    static DesktopServices Create(const std::filesystem::path& dataDir,
                                  const std::string& remoteConfigSource,
                                  const std::string& serverAddress = {});

    // Main thread, while a scene is built: the SDK's service object "TesselLogger" (it
    // survives scene changes) with the attribution sink (its tokens from
    // EVENT_TOKENS_RESOURCE), the game server's client ServerLogger with `server`, and the
    // fan-out TesselLogger. The client connects at its scene start; the SDK start-up's
    // steps (ServerLogger::Init among them) run from the splash.
    static void PlaceSdkObjects(Engine::World& world, const ServerSettings& server = {});

    // The SDK start-up's server-client step (TesselSdk::startServerClient): ServerLogger::Init,
    // with a version name it cannot read logged instead of passed on (the log line names the
    // version the client reports then). Main thread.
    static void StartServerClient();

    // A program's start over these services: the run begins in `scene`, the splash places
    // the SDK's service objects with `server` (PlaceSdkObjects), and the SDK start-up's
    // server-client step is StartServerClient.
    static GameDriver::StartOptions StartOptionsFor(std::string scene, ServerSettings server);
};

}  // namespace Apps

// The programs' service back ends and the SDK's service start-up: the analytics and
// attribution logs and the remote configuration of the data folder, and the start of the
// fan-out, the attribution service and the remote-configuration fetch over them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {
class IAnalytics;
class IAttribution;
class IRemoteConfig;
class World;
}  // namespace Engine

namespace Apps {

class DesktopServices {
public:
    // The attribution event tokens of the fan-out's named events (scene data).
    static constexpr const char* EVENT_TOKENS_RESOURCE = "Config/AdjustEvents.json";

    std::unique_ptr<Engine::IAnalytics> analytics;
    std::unique_ptr<Engine::IAttribution> attribution;
    std::unique_ptr<Engine::IRemoteConfig> remoteConfig;

    // The back ends over `dataDir` and its "services.json"; `remoteConfigSource` (the
    // --remote-config value) replaces the settings' source when not empty.
    static DesktopServices Create(const std::filesystem::path& dataDir,
                                  const std::string& remoteConfigSource);

    // Main thread, once, before the game's start-up: records the install time, makes the
    // analytics fan-out object (TesselLogger with the attribution sink, its tokens from
    // EVENT_TOKENS_RESOURCE), starts the attribution service and the remote-configuration
    // fetch (which runs beside the game; the values arrive between frames), then marks the
    // SDK as started. A missing attribution configuration is logged and leaves the SDK
    // unstarted, so its events are dropped.
    static void Start(Engine::World& world);
};

}  // namespace Apps

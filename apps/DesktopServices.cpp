// The desktop service back ends and the SDK's service objects over them.
#include "apps/DesktopServices.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "platform/services/CaresNameLookup.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopAttribution.h"
#include "platform/services/DesktopRemoteConfig.h"
#include "platform/services/DesktopSocialLogin.h"
#include "platform/services/ServiceSettings.h"
#include "sdk/AdjustLogger.h"
#include "sdk/RemoteConfigJson.h"
#include "sdk/TesselLogger.h"
#include "server/ServerLogger.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace Apps {
namespace {

// A missing resource gives an empty map without a message, while an unusable one gives an empty
// map and a warning. Neither stops the start-up.
std::map<std::string, std::string> ReadEventTokens(Engine::World& world) {
    std::map<std::string, std::string> tokens;
    const std::optional<std::string> text =
        world.GetResources().LoadText(DesktopServices::EVENT_TOKENS_RESOURCE);
    if (!text) return tokens;
    // With the last argument false, a syntax error gives a discarded value instead of an
    // exception. That value is not an object either, so the one check below covers both broken
    // text and JSON of the wrong kind.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        Engine::Log::Warning(
            "SDK: {} is not a JSON object of event names and tokens; no named event goes to "
            "attribution",
            DesktopServices::EVENT_TOKENS_RESOURCE);
        return tokens;
    }
    // A bad entry costs only itself: {"a":"x","b":7} keeps a and warns about b.
    for (const auto& [name, token] : json.items()) {
        if (token.is_string())
            tokens[name] = token.get<std::string>();
        else
            Engine::Log::Warning("SDK: the token of '{}' in {} is not a text; left it out", name,
                                 DesktopServices::EVENT_TOKENS_RESOURCE);
    }
    return tokens;
}

}  // namespace

DesktopServices DesktopServices::Create(const std::filesystem::path& dataDir,
                                        const std::string& remoteConfigSource,
                                        const std::string& serverAddress) {
    const Platform::ServiceSettings settings = Platform::ServiceSettings::Read(dataDir);
    Platform::DesktopRemoteConfigOptions remote;
    // A command-line value wins over the settings file; the server address below follows the same
    // rule.
    remote.source = remoteConfigSource.empty() ? settings.remoteConfig : remoteConfigSource;
    remote.cacheFile = dataDir / Platform::DesktopRemoteConfig::CACHE_FILE;
    remote.extraCaFile = settings.remoteConfigCaFile;
    // The SDK's check is passed in as a function pointer, so the back end can apply it without
    // naming the SDK itself.
    remote.findUnsuitable = &Tessel::RemoteConfigJson::FindUnsuitable;
    remote.nameServers = settings.nameServers;
    if (remote.source.empty())
        Engine::Log::Info(
            "SERVICES: no remote configuration source (--remote-config or '{}' in {}); the cached "
            "values or the built-in defaults apply",
            "remoteConfig", Platform::ServiceSettings::FILE_NAME);
    DesktopServices services;
    services.analytics =
        std::make_unique<Platform::DesktopAnalytics>(dataDir, settings.logRunsKept);
    // Kept under its concrete type for now, because the social login needs ShareLog() from it. It
    // moves into the interface pointer only afterwards; moved earlier, this pointer would be null
    // at that call.
    auto attribution =
        std::make_unique<Platform::DesktopAttribution>(dataDir, settings.logRunsKept);
    services.socialLogin = std::make_unique<Platform::DesktopSocialLogin>(
        attribution->ShareLog(), Platform::DesktopSocialLoginOptions{
                                     settings.socialLogin, settings.socialLoginCoverSeconds});
    services.attribution = std::move(attribution);
    // `remote` is moved from here, so everything that reads its source has to come before.
    services.remoteConfig = std::make_unique<Platform::DesktopRemoteConfig>(std::move(remote));
    services.server.address = serverAddress.empty() ? settings.server : serverAddress;
    // Compared after the fallback, so "off" works from the settings file as well as from the
    // command line. Clearing the address alone would mean the local default; autoConnect set to
    // false is what tells the two apart in PlaceSdkObjects.
    if (services.server.address == ServerSettings::OFF) {
        services.server.address.clear();
        services.server.autoConnect = false;
        Engine::Log::Info("SERVER: the game server's client is off; nothing is sent to a server");
    }
    services.server.caFile = settings.serverCaFile;
    services.server.nameServers = settings.nameServers;
    return services;
}

void DesktopServices::PlaceSdkObjects(Engine::World& world, const ServerSettings& server) {
    // Covers the whole function, so the fields below are set while the object is still being
    // built.
    Engine::World::BuildScope scope(world);
    Engine::GameObject& object = world.CreateObject("TesselLogger");
    object.SetSurvivesSceneChange(true);
    object.AddComponent<Tessel::AdjustLogger>()->eventToTokens = ReadEventTokens(world);
    // Before the fan-out, whose creation step collects the sinks beside it.
    auto* serverLogger = object.AddComponent<Tessel::ServerLogger>();
    // Three cases: a given address is used as it is; an empty one with autoConnect keeps the
    // client's own default and makes its retries quiet; an empty one without autoConnect means the
    // client is off, which Create has already logged.
    if (!server.address.empty()) {
        serverLogger->serverAddress = server.address;
    } else if (server.autoConnect) {
        serverLogger->clientOptions.quietRetries = true;
        Engine::Log::Info(
            "SERVER: no game server set (--server or '{}' in {}); trying the local "
            "development server at {}, and again quietly after every failure",
            "server", Platform::ServiceSettings::FILE_NAME, serverLogger->serverAddress);
    }
    // Set outside the branches, since an off client is still created and must be told not to
    // connect.
    serverLogger->autoConnect = server.autoConnect;
    serverLogger->clientOptions.extraCaFile = server.caFile;
    serverLogger->clientOptions.nameLookup = std::make_shared<Platform::CaresNameLookup>(
        Platform::NameLookupOptions{server.nameServers});
    object.AddComponent<Tessel::TesselLogger>();
}

// An exception from Init ends here, so the rest of the start-up can go on. The handler reads
// ServerLogger::Instance, so the service object must have been placed before this step runs.
void DesktopServices::StartServerClient() {
    try {
        Tessel::ServerLogger::Init();
    } catch (const std::exception& e) {
        Engine::Log::Error(
            "SDK: the game server's client cannot read the app's version ({}); it reports "
            "version {}",
            e.what(), Tessel::ServerLogger::Instance->appVersion);
    }
}

GameDriver::StartOptions DesktopServices::StartOptionsFor(std::string scene,
                                                          ServerSettings server) {
    GameDriver::StartOptions start;
    start.scene = std::move(scene);
    // The settings are moved into the closure, so the returned options own them and do not depend
    // on the caller's copy. PlaceSdkObjects is static, so the closure needs no DesktopServices
    // object to stay alive.
    start.placeSdkObjects = [server = std::move(server)](Engine::World& world) {
        PlaceSdkObjects(world, server);
    };
    start.startServerClient = &StartServerClient;
    return start;
}

}  // namespace Apps

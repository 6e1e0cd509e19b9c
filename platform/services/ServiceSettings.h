// Settings of the desktop service back ends, read from "services.json" in the data folder:
//   {"remoteConfig": "https://example.com/tuning.json", "remoteConfigCaFile": "/path/ca.pem",
//    "nameServers": "192.0.2.53,[2001:db8::53]:5353", "logRunsKept": 30,
//    "server": "https://game.example.com/socket.io/", "serverCaFile": "/path/ca.pem",
//    "socialLogin": "cover", "socialLoginCoverSeconds": 5}
// Every key is optional. A missing file gives the defaults silently; a file that cannot be
// read (a loop of symbolic links, no permission) or does not read as such an object, or a
// key of the wrong kind, is logged and the defaults stand.
#pragma once

#include "platform/services/SocialLoginMode.h"

#include <filesystem>
#include <string>

namespace Platform {

struct ServiceSettings {
    static constexpr const char* FILE_NAME = "services.json";
    static constexpr int DEFAULT_LOG_RUNS_KEPT = 30;
    static constexpr float DEFAULT_SOCIAL_LOGIN_COVER_SECONDS = 3.f;
    static constexpr float MAX_SOCIAL_LOGIN_COVER_SECONDS = 3600.f;

    // The remote configuration's source: a path or an http(s) URL; empty: none.
    std::string remoteConfig;
    // A CA trusted besides the system's store for an https source.
    std::filesystem::path remoteConfigCaFile;
    // The game server's Socket.IO endpoint; empty: the server client's default (a local
    // development server).
    std::string server;
    // A CA trusted besides the system's store for a wss/https game server.
    std::filesystem::path serverCaFile;
    // The name servers the services' lookups ask ("address[:port]", comma-separated);
    // empty: the system's.
    std::string nameServers;
    // Analytics and attribution run files kept, each.
    int logRunsKept = DEFAULT_LOG_RUNS_KEPT;
    // How the desktop social login behaves (SocialLoginMode: "normal", "fail", "cover"), and
    // for how many seconds of real time it covers the game in "cover" (above 0, at most
    // MAX_SOCIAL_LOGIN_COVER_SECONDS).
    SocialLoginMode socialLogin = SocialLoginMode::Normal;
    float socialLoginCoverSeconds = DEFAULT_SOCIAL_LOGIN_COVER_SECONDS;

    static ServiceSettings Read(const std::filesystem::path& dataDir);
};

}  // namespace Platform

// The reader of the services' settings file.
#include "platform/services/ServiceSettings.h"

#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <system_error>

namespace Platform {

// Starts from the default settings and overrides them key by key from one JSON file, so a caller
// gets usable settings whatever the file holds. A file that cannot be opened or is not an object
// ends the read early with the defaults. After that each key stands alone: an absent one is passed
// over silently, while an unsuitable value costs a warning and leaves that setting as it was.
ServiceSettings ServiceSettings::Read(const std::filesystem::path& dataDir) {
    ServiceSettings settings;
    const std::filesystem::path path = dataDir / FILE_NAME;
    std::ifstream in(path);
    if (!in) {
        // Missing is the usual case; anything else there that will not open deserves a word.
        std::error_code ec;
        // The link itself is examined, not its target, so a dangling link counts as present and
        // gets the warning.
        if (std::filesystem::symlink_status(path, ec).type() !=
            std::filesystem::file_type::not_found) {
            (void)std::filesystem::status(path, ec);  // for the reason a link does not resolve
            Engine::Log::Warning(
                "SERVICES: {} cannot be read ({}); using the default service settings (fix or "
                "remove the file)",
                path.string(), ec ? ec.message() : std::string("it cannot be opened"));
        }
        return settings;
    }
    // With exceptions off, a syntax error yields a discarded value, which is no object; broken
    // text and a top-level array therefore both end in the warning below.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        Engine::Log::Warning(
            "SERVICES: {} is not a JSON object; using the default service settings", path.string());
        return settings;
    }
    const auto text = [&](const char* key, auto& field) {
        // Must come first: operator[] on a const object requires the key to exist.
        if (!json.contains(key)) return;
        if (json[key].is_string())
            field = json[key].get<std::string>();
        else
            Engine::Log::Warning("SERVICES: '{}' in {} is not a text; ignored it", key,
                                 path.string());
    };
    text("remoteConfig", settings.remoteConfig);
    std::string caFile;
    text("remoteConfigCaFile", caFile);
    // Assigned whether or not the key was there: without it, or with a value that is not text, the
    // path becomes empty.
    settings.remoteConfigCaFile = caFile;
    text("nameServers", settings.nameServers);
    text("server", settings.server);
    std::string serverCaFile;
    text("serverCaFile", serverCaFile);
    settings.serverCaFile = serverCaFile;
    if (json.contains("logRunsKept")) {
        // The type is tested first because get<int> throws on a text. A value of 30 passes, but
        // 30.0 is a floating-point number to the parser and is refused, as is 0.
        if (json["logRunsKept"].is_number_integer() && json["logRunsKept"].get<int>() >= 1)
            settings.logRunsKept = json["logRunsKept"].get<int>();
        else
            Engine::Log::Warning(
                "SERVICES: 'logRunsKept' in {} is not a whole number of at least 1; keeping {}",
                path.string(), settings.logRunsKept);
    }
    if (json.contains("socialLogin")) {
        const nlohmann::json& value = json["socialLogin"];
        // A value that is not text gives nullopt, as an unknown word does, so one warning covers
        // both.
        const std::optional<SocialLoginMode> mode =
            value.is_string() ? ParseSocialLoginMode(value.get<std::string>()) : std::nullopt;
        if (mode)
            settings.socialLogin = *mode;
        else
            Engine::Log::Warning(
                "SERVICES: 'socialLogin' in {} is {}, not \"normal\", \"fail\" or \"cover\"; "
                "keeping \"{}\"",
                path.string(), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                ToString(settings.socialLogin));
    }
    if (json.contains("socialLoginCoverSeconds")) {
        const nlohmann::json& value = json["socialLoginCoverSeconds"];
        // Whole numbers count too: 3 reads as 3.0. Anything but a number becomes 0.0, which the
        // range test below refuses, so it needs no branch of its own.
        const double seconds = value.is_number() ? value.get<double>() : 0.0;
        // The range is checked on the double, before narrowing to float; the upper limit itself is
        // accepted.
        if (std::isfinite(seconds) && seconds > 0.0 && seconds <= MAX_SOCIAL_LOGIN_COVER_SECONDS)
            settings.socialLoginCoverSeconds = static_cast<float>(seconds);
        else
            Engine::Log::Warning(
                "SERVICES: 'socialLoginCoverSeconds' in {} is {}, not a number of seconds above 0 "
                "and at most {}; keeping {}",
                path.string(), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                MAX_SOCIAL_LOGIN_COVER_SECONDS, settings.socialLoginCoverSeconds);
    }
    return settings;
}

}  // namespace Platform

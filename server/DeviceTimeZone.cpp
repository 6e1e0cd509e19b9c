// The device's time zone name from the environment and the system's zone files.
#include "server/DeviceTimeZone.h"

#include "sdk/TextParse.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Tessel {

std::string DeviceTimeZone::Current() {
    std::optional<std::string_view> tzVariable;
    if (const char* tz = std::getenv("TZ")) tzVariable = tz;

    std::optional<std::string> localtimeLink;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error) localtimeLink = target.string();

    std::optional<std::string> timezoneFile;
    std::ifstream file("/etc/timezone");
    std::string line;
    if (file && std::getline(file, line)) timezoneFile = line;

    return FromSources(tzVariable, localtimeLink, timezoneFile);
}

std::string DeviceTimeZone::FromSources(std::optional<std::string_view> tzVariable,
                                        std::optional<std::string_view> localtimeLink,
                                        std::optional<std::string_view> timezoneFile) {
    if (tzVariable) {
        // TZ=":Europe/Paris" names a zone file as TZ="Europe/Paris" does; a path names it by
        // where it lies.
        std::string_view tz = TextParse::Trim(*tzVariable);
        if (tz.starts_with(':')) tz.remove_prefix(1);
        if (IsZoneName(tz)) return std::string(tz);
        if (auto name = NameFromZonePath(tz)) return *name;
    }
    if (localtimeLink) {
        if (auto name = NameFromZonePath(*localtimeLink)) return *name;
    }
    if (timezoneFile) {
        const std::string_view name = TextParse::Trim(*timezoneFile);
        if (IsZoneName(name)) return std::string(name);
    }
    return "UTC";
}

std::optional<std::string> DeviceTimeZone::NameFromZonePath(std::string_view path) {
    constexpr std::string_view FOLDER = "zoneinfo/";
    const auto at = path.rfind(FOLDER);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view name = path.substr(at + FOLDER.size());
    for (std::string_view variant : {"posix/", "right/"}) {
        if (name.starts_with(variant)) {
            name.remove_prefix(variant.size());
            break;
        }
    }
    if (!IsZoneName(name)) return std::nullopt;
    return std::string(name);
}

bool DeviceTimeZone::IsZoneName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    // Only the Etc zones carry an offset ("Etc/GMT+5"); elsewhere a sign before a digit
    // is a POSIX rule ("CET-1CEST").
    const bool offsetZone = name.starts_with("Etc/");
    bool partStart = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (c == '/') {
            if (partStart) return false;  // an empty part: "a//b"
            partStart = true;
            continue;
        }
        if (!letter && !digit && c != '_' && c != '-' && c != '+') return false;
        // A part that starts with a sign or a digit is a POSIX offset ("-1", "5EDT"), not
        // a zone; "Etc/GMT+5" starts its part with a letter.
        if (partStart && !letter) return false;
        if ((c == '+' || c == '-') && !offsetZone && i + 1 < name.size() && name[i + 1] >= '0' &&
            name[i + 1] <= '9')
            return false;
        partStart = false;
    }
    return true;
}

}  // namespace Tessel

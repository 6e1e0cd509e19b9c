// The standard (IANA) name of the device's current time zone, such as "Europe/Berlin", as
// the game server wants it with a session opening. The desktop takes it where the C
// library does: the TZ variable, else the zone file that /etc/localtime links to, else
// the name in /etc/timezone; "UTC" when none names a zone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tessel {

class DeviceTimeZone {
public:
    // Read afresh at each call (the zone may change while the app runs). Any thread that
    // no other thread changes the environment on.
    static std::string Current();

    // The name from the three sources, each absent when it does not exist: the value of
    // TZ, the path /etc/localtime links to, the first line of /etc/timezone. A source
    // that holds no zone name (a POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3", a link
    // outside a zoneinfo folder, an empty line) passes to the next.
    static std::string FromSources(std::optional<std::string_view> tzVariable,
                                   std::optional<std::string_view> localtimeLink,
                                   std::optional<std::string_view> timezoneFile);

    // The zone name of a path into a zoneinfo folder ("/usr/share/zoneinfo/Asia/Tokyo",
    // "../usr/share/zoneinfo/posix/Asia/Tokyo"), without the "posix/" or "right/" variant.
    static std::optional<std::string> NameFromZonePath(std::string_view path);

    // Whether `name` has the form of a zone name: parts of letters, digits, "_", "-" and
    // "+", each starting with a letter, joined by "/" ("America/Argentina/Buenos_Aires",
    // "UTC"); a sign before a digit only in the Etc zones ("Etc/GMT+5").
    static bool IsZoneName(std::string_view name);
};

}  // namespace Tessel

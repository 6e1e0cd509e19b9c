// The device's time zone name from the TZ variable, the /etc/localtime link and
// /etc/timezone, in that order, and "UTC" when none names a zone.
#include "server/DeviceTimeZone.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace Tessel {
namespace {

// The table is checked through FromSources, which gets the three texts as arguments, so the rows
// do not depend on the machine that runs them. An empty optional is a source that is absent.
TEST(DeviceTimeZoneTest, TheFirstSourceThatNamesAZoneGivesTheName) {
    using Text = std::optional<std::string_view>;
    struct Case {
        Text tz;
        Text link;
        Text file;
        const char* expected;
    };
    // A POSIX rule such as "CET-1CEST" names no zone, so that row falls through to the link or the
    // file, while "EST5EDT" is accepted as a name. From a path, the part up to "zoneinfo/" goes,
    // with a following "posix/" or "right/".
    const Case cases[] = {
        {"Europe/Paris", "/usr/share/zoneinfo/Asia/Tokyo", "Etc/UTC", "Europe/Paris"},
        {":Europe/Paris", {}, {}, "Europe/Paris"},
        {"/usr/share/zoneinfo/America/New_York", {}, {}, "America/New_York"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "/usr/share/zoneinfo/Asia/Tokyo", {}, "Asia/Tokyo"},
        {"CET-1CEST", {}, "Europe/Berlin", "Europe/Berlin"},
        {"", "../usr/share/zoneinfo/posix/Australia/Lord_Howe", {}, "Australia/Lord_Howe"},
        {{}, "/usr/share/zoneinfo/right/Etc/GMT-14", {}, "Etc/GMT-14"},
        {{}, "/etc/localtime.real", " America/Port-au-Prince\n", "America/Port-au-Prince"},
        {{}, "/usr/share/zoneinfo/", "", "UTC"},
        {{}, {}, "Not a//zone", "UTC"},
        {"EST5EDT", {}, {}, "EST5EDT"},
        {"UTC", {}, {}, "UTC"},
        {{}, {}, {}, "UTC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceTimeZone::FromSources(c.tz, c.link, c.file), c.expected)
            << (c.tz ? *c.tz : "(no TZ)") << " | " << (c.link ? *c.link : "(no link)") << " | "
            << (c.file ? *c.file : "(no file)");
}

// The result depends on the machine, so the form of the name is checked and not its value.
TEST(DeviceTimeZoneTest, TheCurrentZoneIsAZoneName) {
    EXPECT_TRUE(DeviceTimeZone::IsZoneName(DeviceTimeZone::Current()));
}

}  // namespace
}  // namespace Tessel

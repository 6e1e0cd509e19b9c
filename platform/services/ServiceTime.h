// Time stamps of the service logs: Unix milliseconds now, and their ISO 8601 UTC text.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

class ServiceTime {
public:
    static std::int64_t NowMilliseconds();
    // e.g. "2026-12-23T16:40:00.123Z".
    static std::string IsoText(std::int64_t unixMilliseconds);
};

}  // namespace Platform

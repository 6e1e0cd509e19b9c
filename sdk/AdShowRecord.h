// One full-screen ad the facade started: its kind, the caller's placement and, once it was
// dismissed, whether its reward was earned. For the driver's state and tools.
#pragma once

#include <optional>
#include <string>

namespace Tessel {

struct AdShowRecord {
    bool isRewarded = false;
    std::string placement;
    // Rewarded ads: none while on screen (or when it failed to display), then the outcome.
    std::optional<bool> rewarded;
    bool closed = false;
};

}  // namespace Tessel

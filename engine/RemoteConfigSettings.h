// Fetch settings of the remote-configuration service.
#pragma once

#include <chrono>

namespace Engine {

struct RemoteConfigSettings {
    // How long one fetch may take before it fails.
    std::chrono::milliseconds fetchTimeout{60000};
    // A fetch sooner than this after the last good one answers from the cache.
    std::chrono::milliseconds minimumFetchInterval{12 * 3600 * 1000};
};

}  // namespace Engine

// The driver's side of the test ad network: the `ads` command (`ads MODE` sets how the
// network answers from then on; `ads skip` ends the ad on screen at once as the mode says)
// and the `ads` part of `state`: which kinds are loaded, the ad on screen, the latest
// full-screen ads with their outcomes, the banner's position and the mode.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace Engine {
class World;
}

namespace Apps {

class AdsDriver {
public:
    // Answers {"ok":true,...} or {"ok":false,"error":...}.
    static nlohmann::json Command(Engine::World& world, std::string_view argument);
    static nlohmann::json State(Engine::World& world);
};

}  // namespace Apps

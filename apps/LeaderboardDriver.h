// The driver's `leaderboard BOARD N`: the top N rows of leaderboard BOARD through the SDK's
// leaderboard facade, waited for while frames of no game time run, so a developer can try
// the facade against a game server (`--server`) from a script.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace Engine {
class World;
}

namespace Apps {

class LeaderboardDriver {
public:
    // The longest the command waits for the server's answer, in real seconds.
    static constexpr double ANSWER_WAIT_SECONDS = 15.0;

    // {"ok":true,"leaderBoardId":BOARD,"rows":[{"id","rank","properties"},...]} with the
    // first answer for BOARD that arrives; an error when BOARD or N is not a whole number
    // (N at least 0), when the facade answers at once with none (the SDK not started, or no
    // server client), or when no answer came within ANSWER_WAIT_SECONDS. The facade's
    // callbacks stay registered, so an answer that came too late for an earlier command can
    // be the one a later command for the same board shows.
    static nlohmann::json Command(Engine::World& world, std::string_view argument);
};

}  // namespace Apps

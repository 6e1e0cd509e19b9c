// A request for the ranks `from` to `to` of a leaderboard.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace com::tessel::sdk::message {

// Carries a leaderboard id, two rank bounds and an optional list of texts as one record; the JSON
// writer takes member names and order from Fields().
struct CSLeaderBoard {
    static constexpr EventIO EVENT_IO{Events::LEADER_BOARD};

    std::int32_t leaderBoardId = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    // Starts absent, which is written as null; an empty vector is a different value.
    std::optional<std::vector<std::string>> properties;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("leaderBoardId", &CSLeaderBoard::leaderBoardId),
                          Field("from", &CSLeaderBoard::from), Field("to", &CSLeaderBoard::to),
                          Field("properties", &CSLeaderBoard::properties)};
    }
};

}  // namespace com::tessel::sdk::message

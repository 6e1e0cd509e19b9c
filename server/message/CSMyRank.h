// A request for the player's rank on a leaderboard with the users just above and below.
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

struct CSMyRank {
    static constexpr EventIO EVENT_IO{Events::MY_RANK};

    std::int32_t leaderBoardId = 0;
    std::int32_t above = 0;
    std::int32_t below = 0;
    std::optional<std::vector<std::string>> properties;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("leaderBoardId", &CSMyRank::leaderBoardId),
                          Field("above", &CSMyRank::above), Field("below", &CSMyRank::below),
                          Field("properties", &CSMyRank::properties)};
    }
};

}  // namespace com::tessel::sdk::message

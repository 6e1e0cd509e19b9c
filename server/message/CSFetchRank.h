// A request that the server recompute a user's rank on a leaderboard.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace com::tessel::sdk::message {

struct CSFetchRank {
    static constexpr EventIO EVENT_IO{Events::FETCH_RANK};

    std::int32_t leaderBoardId = 0;
    std::optional<std::string> userId;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("leaderBoardId", &CSFetchRank::leaderBoardId),
                          Field("userId", &CSFetchRank::userId)};
    }
};

}  // namespace com::tessel::sdk::message

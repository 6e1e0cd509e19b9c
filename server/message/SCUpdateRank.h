// A notice from the server of a user's new rank on a leaderboard.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace com::tessel::sdk::message {

// Receives an id with its rank, a total and the leaderboard id, matched by name through Fields().
struct SCUpdateRank {
    static constexpr EventIO EVENT_IO{Events::UPDATE_RANK};

    std::optional<std::string> id;
    // Wider than UserInfo::rank, so copying it there narrows any value above 2147483647. A missing
    // member leaves 0.
    std::int64_t rank = 0;
    std::int64_t total = 0;
    std::int32_t leaderBoardId = 0;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("id", &SCUpdateRank::id), Field("rank", &SCUpdateRank::rank),
                          Field("total", &SCUpdateRank::total),
                          Field("leaderBoardId", &SCUpdateRank::leaderBoardId)};
    }
};

}  // namespace com::tessel::sdk::message

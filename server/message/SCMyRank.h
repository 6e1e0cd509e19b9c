// The server's answer to a request for the player's rank.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"
#include "server/message/UserInfo.h"

#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace com::tessel::sdk::message {

// Receives a list of user records and the leaderboard id they belong to, filled by member name
// through Fields().
struct SCMyRank {
    static constexpr EventIO EVENT_IO{Events::MY_RANK};

    // Test for a value before iterating: null or a missing member leaves it absent, while an empty
    // array gives an empty vector.
    std::optional<std::vector<UserInfo>> userInfos;
    std::int32_t leaderBoardId = 0;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("userInfos", &SCMyRank::userInfos),
                          Field("leaderBoardId", &SCMyRank::leaderBoardId)};
    }
};

}  // namespace com::tessel::sdk::message

// The server's answer to a score-range request.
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

// Receives one page of user records together with the leaderboard id, offset and count, matched to
// JSON members by the names in Fields().
struct SCRangeBoard {
    static constexpr EventIO EVENT_IO{Events::RANGE_BOARD};

    std::optional<std::vector<UserInfo>> userInfos;
    // The numbers stay 0 when the answer lacks them, so 0 does not prove that the server sent it;
    // a null here makes the read throw instead.
    std::int32_t leaderBoardId = 0;
    std::int32_t offset = 0;
    std::int32_t count = 0;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("userInfos", &SCRangeBoard::userInfos),
                          Field("leaderBoardId", &SCRangeBoard::leaderBoardId),
                          Field("offset", &SCRangeBoard::offset),
                          Field("count", &SCRangeBoard::count)};
    }
};

}  // namespace com::tessel::sdk::message

// A notice from the server about the users around the player's rank.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"
#include "server/message/UserInfo.h"

#include <cstdint>
#include <optional>
#include <tuple>

namespace com::tessel::sdk::message {

// Gathers up to two user records, two pairs of 64-bit ranks and a leaderboard id from one event,
// each read by its name in Fields().
struct SCRankNotify {
    static constexpr EventIO EVENT_IO{Events::RANK_NOTIFY};

    // Ranks here are 64-bit while UserInfo::rank is 32-bit: 3000000000 fits this field, but not
    // the rank inside below or above.
    std::int64_t rankBelowFrom = 0;
    std::int64_t rankBelowTo = 0;
    // Either neighbour may be absent, on null or a missing member, so test each one before reading
    // it.
    std::optional<UserInfo> below;
    std::optional<UserInfo> above;
    std::int64_t rankAboveFrom = 0;
    std::int64_t rankAboveTo = 0;
    std::int32_t leaderBoardId = 0;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("rankBelowFrom", &SCRankNotify::rankBelowFrom),
                          Field("rankBelowTo", &SCRankNotify::rankBelowTo),
                          Field("below", &SCRankNotify::below),
                          Field("above", &SCRankNotify::above),
                          Field("rankAboveFrom", &SCRankNotify::rankAboveFrom),
                          Field("rankAboveTo", &SCRankNotify::rankAboveTo),
                          Field("leaderBoardId", &SCRankNotify::leaderBoardId)};
    }
};

}  // namespace com::tessel::sdk::message

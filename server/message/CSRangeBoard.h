// A request for the users of a leaderboard whose scores lie in a range, a page of them.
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

// Describes a score interval and a page within it as one flat record, sent under the event name
// that SCRangeBoard also declares, with Fields() as its only link to the JSON form.
struct CSRangeBoard {
    static constexpr EventIO EVENT_IO{Events::RANGE_BOARD};

    std::int32_t leaderBoardId = 0;
    double startScore = 0;
    // Both inclusive flags start false and are sent even then, so a caller sets each one it needs.
    bool startScoreInclusive = false;
    double endScore = 0;
    bool endScoreInclusive = false;
    std::int32_t offset = 0;
    std::int32_t count = 0;
    std::optional<std::vector<std::string>> properties;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        // A new field must be listed here to be sent; a record left at its defaults still yields
        // all eight members, with properties as null.
        return std::tuple{Field("leaderBoardId", &CSRangeBoard::leaderBoardId),
                          Field("startScore", &CSRangeBoard::startScore),
                          Field("startScoreInclusive", &CSRangeBoard::startScoreInclusive),
                          Field("endScore", &CSRangeBoard::endScore),
                          Field("endScoreInclusive", &CSRangeBoard::endScoreInclusive),
                          Field("offset", &CSRangeBoard::offset),
                          Field("count", &CSRangeBoard::count),
                          Field("properties", &CSRangeBoard::properties)};
    }
};

}  // namespace com::tessel::sdk::message

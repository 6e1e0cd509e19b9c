// The report of the time spent in the app and the actions taken since start, sent when the
// app goes to the background.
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

struct CSGameSession {
    static constexpr EventIO EVENT_IO{Events::GAME_SESSION};

    float sessionTime = 0;
    std::int32_t launchCount = 0;
    std::optional<std::string> sessionId;
    std::optional<std::vector<std::int32_t>> actions;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("sessionTime", &CSGameSession::sessionTime),
                          Field("launchCount", &CSGameSession::launchCount),
                          Field("sessionId", &CSGameSession::sessionId),
                          Field("actions", &CSGameSession::actions)};
    }
};

}  // namespace com::tessel::sdk::message

// The server's answer to a game-session report: the id later reports carry.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"

#include <optional>
#include <string>
#include <tuple>

namespace com::tessel::sdk::message {

struct SCGameSession {
    static constexpr EventIO EVENT_IO{Events::GAME_SESSION};

    std::optional<std::string> id;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("id", &SCGameSession::id)};
    }
};

}  // namespace com::tessel::sdk::message

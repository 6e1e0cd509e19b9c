// The server's answer to a session opening: the session token to keep and the player's
// record.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"
#include "server/message/UserInfo.h"

#include <optional>
#include <string>
#include <tuple>

namespace com::tessel::sdk::message {

struct SCInitSession {
    static constexpr EventIO EVENT_IO{Events::INIT_SESSION};

    std::optional<std::string> accessToken;
    std::optional<UserInfo> userInfo;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("accessToken", &SCInitSession::accessToken),
                          Field("userInfo", &SCInitSession::userInfo)};
    }
};

}  // namespace com::tessel::sdk::message

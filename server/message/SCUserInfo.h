// The server's answer to a user request.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"
#include "server/message/UserInfo.h"

#include <optional>
#include <string>
#include <tuple>

namespace com::tessel::sdk::message {

// Joins an optional user record with an optional user id under the event name that CSUserInfo also
// declares.
struct SCUserInfo {
    static constexpr EventIO EVENT_IO{Events::USER_INFO};

    // Both members can be absent independently, so having a userId does not mean there is a record
    // to read.
    std::optional<UserInfo> userInfo;
    std::optional<std::string> userId;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("userInfo", &SCUserInfo::userInfo),
                          Field("userId", &SCUserInfo::userId)};
    }
};

}  // namespace com::tessel::sdk::message

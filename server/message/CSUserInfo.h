// A request for one user's record.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace com::tessel::sdk::message {

// Pairs an optional user id with an optional list of texts under the event name that SCUserInfo
// also declares.
struct CSUserInfo {
    static constexpr EventIO EVENT_IO{Events::USER_INFO};

    // When absent it is still sent, as a null member, not left out.
    std::optional<std::string> userId;
    std::optional<std::vector<std::string>> properties;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("userId", &CSUserInfo::userId),
                          Field("properties", &CSUserInfo::properties)};
    }
};

}  // namespace com::tessel::sdk::message

// The opening of a session, sent each time the connection comes up: the stored session
// token, the app and the device. A new one holds the device's time zone and the app's
// package identifier.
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

struct CSInitSession {
    static constexpr EventIO EVENT_IO{Events::INIT_SESSION};

    // Fills timeZone with the device's current time zone (Tessel::DeviceTimeZone) and
    // packageName with the package identifier of the current world's application (absent
    // when no world is current). Main thread.
    CSInitSession();

    std::optional<std::string> accessToken;
    std::int32_t platform = 0;
    std::int32_t version = 0;
    std::optional<std::string> timeZone;
    std::optional<std::string> advertId;
    std::int32_t remoteConfigId = 0;
    std::int32_t launchCount = 0;
    std::optional<std::string> packageName;
    std::int32_t appId = 0;
    std::optional<std::vector<std::string>> properties;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("accessToken", &CSInitSession::accessToken),
                          Field("platform", &CSInitSession::platform),
                          Field("version", &CSInitSession::version),
                          Field("timeZone", &CSInitSession::timeZone),
                          Field("advertId", &CSInitSession::advertId),
                          Field("remoteConfigId", &CSInitSession::remoteConfigId),
                          Field("launchCount", &CSInitSession::launchCount),
                          Field("packageName", &CSInitSession::packageName),
                          Field("appId", &CSInitSession::appId),
                          Field("properties", &CSInitSession::properties)};
    }
};

}  // namespace com::tessel::sdk::message

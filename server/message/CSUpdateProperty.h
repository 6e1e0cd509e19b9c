// A change of the player's properties at the server, and the properties wanted back.
#pragma once

#include "framework/RecordField.h"
#include "server/message/EventIO.h"
#include "server/message/Events.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace com::tessel::sdk::message {

struct CSUpdateProperty {
    static constexpr EventIO EVENT_IO{Events::UPDATE_PROPERTY};

    std::map<std::string, std::string> keyValues;
    std::optional<std::vector<std::string>> properties;

    static constexpr auto Fields() {
        using TesselCommon::Field;
        return std::tuple{Field("keyValues", &CSUpdateProperty::keyValues),
                          Field("properties", &CSUpdateProperty::properties)};
    }
};

}  // namespace com::tessel::sdk::message

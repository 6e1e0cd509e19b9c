// The JSON form of the game server's messages: a request's text as it is sent, and an
// answer read from the decoded argument of its event.
#pragma once

#include "framework/RecordJson.h"

#include <nlohmann/json.hpp>

#include <string>

namespace com::tessel::sdk::message {

class MessageJson {
public:
    // The record `T` read from one event argument: members matched to fields by name,
    // missing ones at T's defaults, extra ones ignored. Throws TesselCommon::FormatError,
    // naming the member at fault, when the argument is not an object or a member does
    // not fit its field (null where a number or a flag is expected, a number out of the
    // field's range, an element of the wrong kind). Any thread.
    template <TesselCommon::JsonRecord T>
    static T Read(const nlohmann::json& argument) {
        T record{};
        TesselCommon::RecordJson::ReadJson(argument, record);
        return record;
    }

    // The record's JSON object text: one member per field, in field order, absent values
    // as null. Any thread.
    template <TesselCommon::JsonRecord T>
    static std::string ToText(const T& record) {
        return TesselCommon::RecordJson::ToText(record);
    }
};

}  // namespace com::tessel::sdk::message

// Reading one argument of an incoming Socket.IO event into the type of the handler's
// parameter at its position: a message record from its JSON form, or a plain value.
#pragma once

#include "server/ConnectionEvents.h"
#include "server/message/MessageJson.h"

#include "framework/FormatError.h"
#include "framework/RecordJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace Tessel {

class SocketArgument {
public:
    // `argument` read as a T. Throws TesselCommon::FormatError naming what did not fit
    // (never the argument's content: it may carry a session token).
    template <typename T>
    static T Read(const nlohmann::json& argument) {
        if constexpr (TesselCommon::JsonRecord<T>) {
            return com::tessel::sdk::message::MessageJson::Read<T>(argument);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!argument.is_string()) throw Mismatch("a text", argument);
            return argument.get<std::string>();
        } else if constexpr (std::is_same_v<T, ConnectionEvents>) {
            const auto number = Read<std::int32_t>(argument);
            if (number < static_cast<std::int32_t>(ConnectionEvents::Connected) ||
                number > static_cast<std::int32_t>(ConnectionEvents::Error))
                throw TesselCommon::FormatError("the number " + argument.dump() +
                                                " is no connection state (0, 1 or 2)");
            return static_cast<ConnectionEvents>(number);
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!argument.is_boolean()) throw Mismatch("true or false", argument);
            return argument.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (!argument.is_number_integer()) throw Mismatch("a whole number", argument);
            // The library's own conversion would cut a number that does not fit.
            if (argument.is_number_unsigned()) {
                const auto number = argument.get<std::uint64_t>();
                if (std::in_range<T>(number)) return static_cast<T>(number);
            } else {
                const auto number = argument.get<std::int64_t>();
                if (std::in_range<T>(number)) return static_cast<T>(number);
            }
            throw OutOfRange(argument);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!argument.is_number()) throw Mismatch("a number", argument);
            const auto number = argument.get<double>();
            if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<T>::max())
                throw OutOfRange(argument);
            return static_cast<T>(number);
        } else if constexpr (std::is_same_v<T, nlohmann::json>) {
            return argument;
        } else {
            static_assert(sizeof(T) == 0, "a socket handler's parameter has no JSON form");
        }
    }

private:
    static TesselCommon::FormatError OutOfRange(const nlohmann::json& got) {
        return TesselCommon::FormatError("the number " + got.dump() +
                                         " is out of range for the parameter");
    }
    static TesselCommon::FormatError Mismatch(const char* expected, const nlohmann::json& got) {
        return TesselCommon::FormatError(std::string("expected ") + expected + ", got " +
                                         got.type_name());
    }
};

}  // namespace Tessel

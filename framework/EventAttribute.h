// An event declaration: the message name that an event class announces under, or that a
// handler method of a subscribing component wants. Several may stand on one class or
// method. The log flag is carried along with every declaration and copied into events.
#pragma once

#include <string>
#include <string_view>

namespace TesselCommon {

class EventAttribute {
public:
    // Takes both parts of a declaration, in this order.
    EventAttribute(std::string_view messageName, bool log);

    std::string messageName;
    bool log;
};

}  // namespace TesselCommon

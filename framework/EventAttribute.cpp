// An event declaration.
#include "framework/EventAttribute.h"

#include <utility>

namespace TesselCommon {

EventAttribute::EventAttribute(std::string messageName, bool log)
    : messageName(std::move(messageName)), log(log) {}

}  // namespace TesselCommon

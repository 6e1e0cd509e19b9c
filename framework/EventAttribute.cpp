// An event declaration.
#include "framework/EventAttribute.h"

namespace TesselCommon {

EventAttribute::EventAttribute(std::string_view messageName, bool log)
    : messageName(messageName), log(log) {}

}  // namespace TesselCommon

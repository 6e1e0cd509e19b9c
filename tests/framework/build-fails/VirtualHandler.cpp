// Must not build: a virtual bus handler. The bus calls the declared method itself, so a
// derived class's override would bind the base's handler and silently run the base's body.
#include "framework/BaseEvent.h"
#include "framework/EventBehaviour.h"
#include "framework/EventType.h"

namespace {

class PingEvent : public TesselCommon::BaseEvent {
public:
    TESSEL_EVENT_TYPE(PingEvent, TesselCommon::EventAttribute("BUILD_CHECK_PING", true));
};

class VirtualHandler : public TesselCommon::EventBehaviour {
public:
    TESSEL_EVENT_HANDLER(VirtualHandler, EventPing,
                         TesselCommon::EventAttribute("BUILD_CHECK_PING", true));
    virtual void EventPing(const PingEvent&) {}
};

}  // namespace

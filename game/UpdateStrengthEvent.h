// Announces a change of the unsold strength; handlers read GameData's strength.
#pragma once

#include "framework/BaseEvent.h"
#include "framework/EventType.h"
#include "game/EventConst.h"

namespace Game {

class UpdateStrengthEvent : public TesselCommon::BaseEvent {
public:
    TESSEL_EVENT_TYPE(UpdateStrengthEvent,
                      TesselCommon::EventAttribute(EventConst::UPDATE_STRENGTH, true));
};

}  // namespace Game

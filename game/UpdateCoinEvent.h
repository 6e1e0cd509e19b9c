// Announces a change of the coins; handlers read GameData's coin.
#pragma once

#include "framework/BaseEvent.h"
#include "framework/EventType.h"
#include "game/EventConst.h"

namespace Game {

class UpdateCoinEvent : public TesselCommon::BaseEvent {
public:
    TESSEL_EVENT_TYPE(UpdateCoinEvent, TesselCommon::EventAttribute(EventConst::UPDATE_COIN, true));
};

}  // namespace Game

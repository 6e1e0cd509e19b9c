// Announces that the item in use changed: just unlocked, or chosen among the unlocked.
#pragma once

#include "framework/BaseEvent.h"
#include "framework/EventType.h"
#include "game/EventConst.h"

namespace Game {

class UseItemEvent : public TesselCommon::BaseEvent {
public:
    TESSEL_EVENT_TYPE(UseItemEvent, TesselCommon::EventAttribute(EventConst::USE_ITEM, true));

    UseItemEvent() = default;
    explicit UseItemEvent(bool isUnlockNewItem) : isUnlockNewItem(isUnlockNewItem) {}

    bool isUnlockNewItem = false;
};

}  // namespace Game

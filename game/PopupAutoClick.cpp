// The automatic lifting offer.
#include "game/PopupAutoClick.h"

#include "game/ViewCurrentItem.h"
#include "sdk/RemoteConfig.h"

namespace Game {

// Reads the offer's duration from the remote configuration and passes a granted reward to the item
// view, if one exists.
std::int64_t PopupAutoClick::GetDuration() const {
    return Tessel::RemoteConfig::CONFIG.timeAutoClick;
}

void PopupAutoClick::GrantBoost() {
    if (ViewCurrentItem::Exists()) ViewCurrentItem::Get().SetAutoClick();
}

}  // namespace Game

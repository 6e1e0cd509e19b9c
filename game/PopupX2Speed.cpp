// The double lifting speed offer.
#include "game/PopupX2Speed.h"

#include "game/ViewCurrentItem.h"
#include "sdk/RemoteConfig.h"

namespace Game {

std::int64_t PopupX2Speed::GetDuration() const {
    return Tessel::RemoteConfig::CONFIG.timeX2Speed;
}

void PopupX2Speed::GrantBoost() {
    if (ViewCurrentItem::Exists()) ViewCurrentItem::Get().SetX2Speed();
}

}  // namespace Game

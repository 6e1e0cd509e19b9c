// Items found again by id in the configuration in force.
#include "game/ItemConfigHandle.h"

#include "game/GameConfig.h"

namespace Game {

ItemConfigHandle::ItemConfigHandle(const ItemConfig* item) {
    if (item) id = item->id;
}

const ItemConfig* ItemConfigHandle::Get() const {
    if (!id || !GameConfig::INSTANCE) return nullptr;
    return GameConfig::INSTANCE->GetItemConfig(*id);
}

}  // namespace Game

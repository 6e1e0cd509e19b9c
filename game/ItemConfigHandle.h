// A reference to one item of the designers' configuration that may be kept across frames:
// it holds the item's id and finds the item in the configuration loaded at each read, so a
// reloaded or replaced configuration never leaves it pointing into the one it replaced.
#pragma once

#include "game/ItemConfig.h"

#include <cstdint>
#include <optional>

namespace Game {

class ItemConfigHandle {
public:
    // None.
    ItemConfigHandle() = default;
    // The item `item` is (none when null), found again by its id at each read.
    explicit ItemConfigHandle(const ItemConfig* item);

    // The item of this id in the loaded configuration; null when the handle is none, no
    // configuration is loaded, or the loaded one has no such item. The pointer is for the
    // caller's frame only: do not keep it. Main thread.
    const ItemConfig* Get() const;
    bool IsNone() const { return !id.has_value(); }

private:
    std::optional<std::int32_t> id;
};

}  // namespace Game

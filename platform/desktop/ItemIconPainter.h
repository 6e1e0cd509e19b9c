// The item icons ("Icons/Dumbbell", "Icons/Car", ...): a small cartoon drawing per item in
// its own colours with a dark outline, painted into a square bitmap.
#pragma once

#include "platform/desktop/Bitmap.h"

#include <string_view>

namespace Engine {

class ItemIconPainter {
public:
    static constexpr std::string_view PREFIX = "Icons/";

    // Paints the icon of the item called `name` (the path without PREFIX) over `target`.
    // False, with nothing painted, when there is no drawing of that name.
    static bool Paint(std::string_view name, Bitmap& target);
};

}  // namespace Engine

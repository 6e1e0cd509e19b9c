// Where the facade asks for the banner. The mediation adapter acts on Top and Bottom only;
// the other positions leave its choice as it was.
#pragma once

#include <cstdint>

namespace Tessel {

enum class AdsBannerPosition : std::int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

}  // namespace Tessel

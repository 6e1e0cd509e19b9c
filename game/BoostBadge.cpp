// The boost badge's clock.
#include "game/BoostBadge.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace Game {

std::string BoostBadge::FormatClock(float seconds) {
    if (!(seconds > 0.f)) return "0:00";
    // Held below 2^31 seconds like the countdown's own text.
    const auto whole = static_cast<std::int64_t>(std::fmin(seconds, 2147483647.f));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

void BoostBadge::Update(float) {
    if (countDown && textTime) textTime->SetText(FormatClock(countDown->GetTime()));
}

}  // namespace Game

// Counting down and showing the seconds left.
#include "game/TextCountDown.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Game {

void TextCountDown::StartCountDown(int fromSeconds, int toSeconds, std::function<void()> finish) {
    actionFinish = std::move(finish);
    time = static_cast<float>(fromSeconds);
    from = static_cast<float>(fromSeconds);
    to = static_cast<float>(toSeconds);
    running = true;
}

void TextCountDown::Update(float dt) {
    if (!running) return;
    time -= dt;
    if (time < to) {
        time = to;
        // Cleared first: the callback may start the next countdown on this component.
        running = false;
        if (auto finish = std::move(actionFinish)) finish();
    }
    Display();
}

void TextCountDown::Display() {
    // Whole seconds, cut toward zero, within the 32-bit range (a remote length may reach
    // its top, which a float rounds past).
    const double seconds =
        std::clamp(static_cast<double>(time), double(INT32_MIN), double(INT32_MAX));
    const std::string text = std::to_string(static_cast<std::int32_t>(seconds));
    if (textTarget) textTarget->SetText(text);
    if (textMeshTarget) textMeshTarget->SetText(text);
}

}  // namespace Game

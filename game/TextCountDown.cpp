// Counting down and showing the seconds left.
#include "game/TextCountDown.h"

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
    const std::string text = std::to_string(static_cast<int>(time));
    if (textTarget) textTarget->SetText(text);
    if (textMeshTarget) textMeshTarget->SetText(text);
}

}  // namespace Game

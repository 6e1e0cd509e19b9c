// The badge that stands in a boost button's place while the boost runs: the boost's icon
// and the time left as m:ss, read every frame from the boost's countdown.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Label.h"
#include "game/TextCountDown.h"

#include <string>

namespace Game {

class BoostBadge : public Engine::Component {
public:
    // --- set in the scene
    Engine::Handle<TextCountDown> countDown;  // the boost's timer
    Engine::Handle<Engine::Label> textTime;   // where m:ss is written

    // Whole seconds (cut toward zero, as the countdown shows them) as minutes and two-digit
    // seconds: 119.6 -> "1:59", 5 -> "0:05". Negative or not-a-number times show "0:00".
    static std::string FormatClock(float seconds);

    // Writes the countdown's time left; add the badge after its countdown so it shows
    // the count of the same frame.
    void Update(float dt) override;
};

}  // namespace Game

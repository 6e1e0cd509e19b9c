// A short sideways shake of a UI object, the answer to a tap that cannot act (coins short
// of a price, a locked bag cell). Runs on real time, so it also plays while the game's time
// stands still under a popup; the object is back at its place when the shake ends.
#pragma once

#include "engine/Component.h"

#include <glm/vec2.hpp>

namespace Game {

class TapShake : public Engine::Component {
public:
    static constexpr float SECONDS = 0.35f;
    static constexpr float AMPLITUDE = 14.f;  // canvas units
    static constexpr float SWINGS = 3.f;      // full swings over the shake

    // Starts a shake, or restarts the running one from the object's resting place.
    void Shake();
    bool IsShaking() const { return shaking; }
    // The sideways offset at `seconds` into a shake: 0 at its start and from its end on.
    static float OffsetAt(float seconds);

    // Moves the object along the shake; a shake whose time ran out while the object was
    // hidden puts it back at its place in its next frame.
    void Update(float dt) override;

private:
    void Stop();

    bool shaking = false;
    double startTime = 0.0;
    glm::vec2 rest{0.f};
};

}  // namespace Game

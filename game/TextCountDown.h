// A label component that counts seconds of game time down from one value to another,
// shows the whole seconds left every frame, and runs a callback once when the count has
// passed its end (the boosts' timers).
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Label.h"

#include <functional>

namespace Game {

class TextCountDown : public Engine::Component {
public:
    // Where the seconds left are written; either, both or none may be set.
    Engine::Handle<Engine::Label> textTarget;
    Engine::Handle<Engine::Label> textMeshTarget;

    // Starts, or restarts with the new values, a countdown from `from` down to `to`
    // seconds. The labels are written from the next frame on; `actionFinish` (may be
    // empty) runs once, in the frame where the time left first drops below `to`, before
    // that frame's text is written.
    void StartCountDown(int from, int to, std::function<void()> actionFinish);

    bool IsRunning() const { return running; }
    float GetTime() const { return time; }

    // Counts down by the frame's game time while running (a deactivated countdown pauses).
    void Update(float dt) override;

private:
    void Display();

    std::function<void()> actionFinish;
    float time = 0.f;
    float from = 0.f;
    float to = 0.f;
    bool running = false;
};

}  // namespace Game

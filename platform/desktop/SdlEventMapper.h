// Turns SDL's events into the world's input: a left mouse press or a finger touching the
// screen becomes a held tap (in drawable pixels, origin bottom left) released when it goes up, a
// drag with the button held or the finger down and a turn of the mouse wheel scroll, a press of the
// backquote key, F1 or Escape becomes that key (by its position, repeats dropped), window focus
// becomes the focus notices, minimising or going to the background pauses and coming back resumes.
// Quit, resize and context-loss events are answered to the host. Main thread only.
#pragma once

#include <SDL_events.h>
#include <glm/vec2.hpp>

namespace Engine {
class World;
}  // namespace Engine

namespace Platform {

class SdlEventMapper {
public:
    // How far one notch of the mouse wheel scrolls, in window pixels.
    static constexpr float WHEEL_STEP_PIXELS = 60.f;

    struct Result {
        bool quit = false;         // the window was closed or the app is ending
        bool resized = false;      // the drawable's size may have changed
        bool contextLost = false;  // GL objects must be made again
        // The app is going to the background: run a frame (the pause notice, the store's
        // flush) before polling again, since a phone may stop the process in that poll.
        bool enteringBackground = false;
    };

    // Handles one event. `windowSize` is the window's size in SDL's window coordinates
    // (mouse positions), `drawableSize` its size in pixels (the UI's screen).
    Result Handle(const SDL_Event& event, Engine::World& world, glm::ivec2 windowSize,
                  glm::ivec2 drawableSize);

    bool IsPaused() const { return paused; }
    // Game time stands still while the app is paused (minimised, hidden, in the
    // background) or its window has lost the focus.
    bool IsGameTimeStopped() const { return paused || !focused; }

private:
    void Pause(Engine::World& world);
    void Resume(Engine::World& world);

    bool paused = false;
    bool focused = true;  // until the window says otherwise
};

}  // namespace Platform

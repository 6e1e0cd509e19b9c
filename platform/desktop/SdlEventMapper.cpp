// SDL event to world input.
#include "platform/desktop/SdlEventMapper.h"

#include "engine/AppNotice.h"
#include "engine/World.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>

#include <algorithm>

namespace Platform {

SdlEventMapper::Result SdlEventMapper::Handle(const SDL_Event& event, Engine::World& world,
                                              glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    Result result;
    const glm::vec2 drawable(drawableSize);
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            result.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            Pause(world);
            result.enteringBackground = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Resume(world);
            break;
        case SDL_RENDER_DEVICE_RESET:
            result.contextLost = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused = true;
                    world.QueueNotice(Engine::AppNotice::FocusGained);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused = false;
                    world.QueueNotice(Engine::AppNotice::FocusLost);
                    world.QueueRelease();  // its button-up may go to another window
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    Pause(world);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    Resume(world);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    result.resized = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // Touches arrive as finger events too; the mouse copies SDL makes of them are skipped.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                break;
            if (windowSize.x <= 0 || windowSize.y <= 0) break;
            const glm::vec2 scale = drawable / glm::vec2(windowSize);
            // Pixel centres, with y turned to count from the bottom.
            world.QueueTap({(static_cast<float>(event.button.x) + 0.5f) * scale.x,
                            drawable.y - (static_cast<float>(event.button.y) + 0.5f) * scale.y},
                           true);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            // The pressed button springs back when the finger or mouse button goes up.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                break;
            world.QueueRelease();
            break;
        case SDL_FINGERUP:
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            world.QueueRelease();
            break;
        case SDL_MOUSEMOTION: {
            // A drag with the left button held scrolls what lies under the pointer.
            if (!(event.motion.state & SDL_BUTTON_LMASK) || event.motion.which == SDL_TOUCH_MOUSEID)
                break;
            if (windowSize.x <= 0 || windowSize.y <= 0 || event.motion.yrel == 0) break;
            const glm::vec2 scale = drawable / glm::vec2(windowSize);
            world.QueueScroll({(static_cast<float>(event.motion.x) + 0.5f) * scale.x,
                               drawable.y - (static_cast<float>(event.motion.y) + 0.5f) * scale.y},
                              {0.f, -static_cast<float>(event.motion.yrel) * scale.y});
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (windowSize.x <= 0 || windowSize.y <= 0 || event.wheel.y == 0) break;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            const glm::vec2 scale = drawable / glm::vec2(windowSize);
            // A turn away from the player shows what lies further up, as a drag down does.
            const float turn = static_cast<float>(
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
            world.QueueScroll({(static_cast<float>(x) + 0.5f) * scale.x,
                               drawable.y - (static_cast<float>(y) + 0.5f) * scale.y},
                              {0.f, -turn * WHEEL_STEP_PIXELS * scale.y});
            break;
        }
        case SDL_FINGERMOTION:
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            world.QueueScroll({std::clamp(event.tfinger.x, 0.f, 1.f) * drawable.x,
                               (1.f - std::clamp(event.tfinger.y, 0.f, 1.f)) * drawable.y},
                              {0.f, -event.tfinger.dy * drawable.y});
            break;
        case SDL_KEYDOWN:
            // Held keys repeat; a press is one key. By position, so the key left of 1 opens
            // the console on every layout.
            if (event.key.repeat) break;
            switch (event.key.keysym.scancode) {
                case SDL_SCANCODE_GRAVE:
                    world.QueueKey(Engine::Key::Backquote);
                    break;
                case SDL_SCANCODE_F1:
                    world.QueueKey(Engine::Key::F1);
                    break;
                case SDL_SCANCODE_ESCAPE:
                    world.QueueKey(Engine::Key::Escape);
                    break;
                default:
                    break;
            }
            break;
        case SDL_FINGERDOWN:
            // A mouse click arrives as a finger too where SDL mirrors the mouse as touches
            // (its default on phones); the click itself already tapped.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            world.QueueTap({std::clamp(event.tfinger.x, 0.f, 1.f) * drawable.x,
                            (1.f - std::clamp(event.tfinger.y, 0.f, 1.f)) * drawable.y},
                           true);
            break;
        default:
            break;
    }
    return result;
}

void SdlEventMapper::Pause(Engine::World& world) {
    if (paused) return;
    paused = true;
    world.QueueNotice(Engine::AppNotice::Paused);
}

void SdlEventMapper::Resume(Engine::World& world) {
    if (!paused) return;
    paused = false;
    world.QueueNotice(Engine::AppNotice::Resumed);
}

}  // namespace Platform

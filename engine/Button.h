// A UI button: click listeners, an interactable flag, and the press feedback the renderer
// shows. Taps reach it through the UI hit test (UISystem): it needs a graphic that takes
// taps on its object or below it. Main thread only.
#pragma once

#include "engine/Component.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Button : public Component {
public:
    using ListenerId = int;

    // A pressed button is drawn at this scale about its pivot and darkened by
    // PRESSED_DARKEN, from the press to the release of the finger, then eases back over
    // PRESS_RELEASE_SECONDS of real time, so every tap answers in the frame it lands.
    static constexpr float PRESSED_SCALE = 0.95f;
    static constexpr float PRESSED_DARKEN = 0.15f;
    static constexpr float PRESS_RELEASE_SECONDS = 0.15f;

    // --- listeners
    // Adds a listener called on every click, after those added before it; returns its id
    // (never 0). An empty function is logged and not added; the answer is then 0.
    ListenerId AddListener(std::function<void()> listener);
    // Removes the listener; false when no listener has that id. Safe during a click: a
    // removed listener that has not run yet does not run.
    bool RemoveListener(ListenerId id);
    void RemoveAllListeners();
    int GetListenerCount() const { return static_cast<int>(listeners.size()); }

    // --- state
    // A button that is not interactable takes taps (nothing under it gets them) but does
    // nothing with them.
    bool IsInteractable() const { return interactable; }
    // Turning it off also ends the press feedback.
    void SetInteractable(bool on);

    // Called, through the engine's exception boundary, when a tap lands on the button while
    // it is not interactable; the tap still does nothing else. A locked control answers
    // with it (a shake). An empty function clears it.
    void SetRefusedTapListener(std::function<void()> listener) {
        refusedTapListener = std::move(listener);
    }

    // Calls the listeners now, in order, whether or not the button is interactable (the
    // tap path checks that). Each listener runs through the engine's exception boundary:
    // one that throws is logged and the next still runs. Listeners added during the click
    // run from the next click on.
    void Click();

    // --- press feedback, for the renderer
    // True while the press feedback of the last tap is running: while the finger is down
    // and for PRESS_RELEASE_SECONDS after it went up.
    bool IsPressed() const;
    bool IsHeld() const { return pressed && held; }
    // The scale to draw the button and its children at, about the button's pivot: 1 at
    // rest, PRESSED_SCALE from the press to the release, easing back. The transform is
    // never changed.
    float GetPressScale() const;
    // How far the press look is on: 1 pressed, 0 at rest (for the darkening).
    float GetPressAmount() const;

private:
    friend class UISystem;

    struct Listener {
        ListenerId id;
        // Shared so that a listener removing itself is not destroyed while it runs.
        std::shared_ptr<std::function<void()>> call;
    };

    // Starts the press feedback; the UI calls it when a tap lands on this button.
    void BeginPress(bool held);
    void EndPress();
    void RefuseTap();
    double SecondsSinceRelease() const;

    std::vector<Listener> listeners;
    std::function<void()> refusedTapListener;
    ListenerId nextListenerId = 1;
    bool interactable = true;
    bool pressed = false;
    bool held = false;         // the finger of the press is still down
    double releaseTime = 0.0;  // real time since start-up of the last release (or press)
};

}  // namespace Engine

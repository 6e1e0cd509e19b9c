// Button listeners, clicks and press feedback.
#include "engine/Button.h"

#include "engine/CallbackGuard.h"
#include "engine/Clock.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <fmt/format.h>

#include <algorithm>

namespace Engine {

// Keeps a button's click listeners and runs them, and times the press feedback from the real-time
// clock. Ids count up from 1 and are not reused, so 0 can mean that nothing was added. BeginPress
// and EndPress record the finger's state and a time stamp; nothing ticks in between, as the press
// look is computed from that stamp whenever it is asked for.
Button::ListenerId Button::AddListener(std::function<void()> listener) {
    if (!listener) {
        Log::Warning("UI: button '{}' was given an empty click listener; not added", GetName());
        return 0;
    }
    ListenerId id = nextListenerId++;
    listeners.push_back({id, std::make_shared<std::function<void()>>(std::move(listener))});
    return id;
}

bool Button::RemoveListener(ListenerId id) {
    return std::erase_if(listeners, [id](const Listener& l) { return l.id == id; }) > 0;
}

void Button::RemoveAllListeners() {
    listeners.clear();
}

void Button::SetInteractable(bool on) {
    interactable = on;
    // Clearing both flags makes an EndPress that arrives later return early.
    if (!on) pressed = held = false;
}

void Button::Click() {
    // Run over a copy: listeners may add and remove listeners, or end the button itself.
    const std::vector<Listener> snapshot = listeners;
    const Handle<Button> self(this);
    for (const Listener& listener : snapshot) {
        if (!self) return;  // a listener destroyed the button outright (a scene teardown)
        // The live list is searched before each call, so a listener removed by an earlier one in
        // the same click is skipped although the snapshot still holds it.
        bool stillListening = std::any_of(listeners.begin(), listeners.end(),
                                          [&](const Listener& l) { return l.id == listener.id; });
        if (!stillListening) continue;
        Guard([&] { (*listener.call)(); },
              [&] {
                  return self ? fmt::format("click listener {} of button '{}'", listener.id,
                                            GetName())
                              : fmt::format("click listener {} of a destroyed button", listener.id);
              });
    }
}

void Button::BeginPress(bool stillDown) {
    pressed = true;
    held = stillDown;
    // When the finger is already up, no EndPress needs to follow: the ease-back runs from this
    // moment.
    releaseTime = GetWorld().GetClock().GetRealtimeSinceStartup();
}

void Button::EndPress() {
    if (!held) return;
    held = false;
    releaseTime = GetWorld().GetClock().GetRealtimeSinceStartup();
}

void Button::RefuseTap() {
    if (!refusedTapListener) return;
    const auto listener = refusedTapListener;  // it may replace itself
    Guard([&] { listener(); },
          [&] { return fmt::format("refused-tap listener of button '{}'", GetName()); });
}

double Button::SecondsSinceRelease() const {
    return GetWorld().GetClock().GetRealtimeSinceStartup() - releaseTime;
}

bool Button::IsPressed() const {
    // The pressed flag stays set after the release; elapsed time ends the feedback.
    return pressed && (held || SecondsSinceRelease() < PRESS_RELEASE_SECONDS);
}

float Button::GetPressAmount() const {
    if (!IsPressed()) return 0.f;
    if (held) return 1.f;
    // IsPressed has already ruled out 0.15 seconds and more, so t stays below 1. At 0.075 seconds
    // t is 0.5 and the amount is 0.25, which gives a scale of 0.9875.
    float t = static_cast<float>(SecondsSinceRelease() / PRESS_RELEASE_SECONDS);
    return (1.f - t) * (1.f - t);  // out-quad: back quickly, settle gently
}

float Button::GetPressScale() const {
    return 1.f - (1.f - PRESSED_SCALE) * GetPressAmount();
}

}  // namespace Engine

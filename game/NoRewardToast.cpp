// The note of a rewarded ad closed early.
#include "game/NoRewardToast.h"

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "sdk/TesselAdsSdk.h"

namespace Game {

// Turns the ads facade's closed-early callback into a timed note: the callback shows it and stamps
// the real time, and Update hides it later.
void NoRewardToast::Awake() {
    if (note) note->SetActive(false);
    // The listener is stored outside this component, so it tests a handle; without a live toast it
    // only logs.
    const Engine::Handle<NoRewardToast> self(this);
    Tessel::TesselAdsSdk::SetRewardedClosedEarlyListener([self](const std::string& placement) {
        Engine::Log::Info("ADS: the rewarded ad at '{}' closed early; no reward", placement);
        if (self) self->Show();
    });
}

void NoRewardToast::OnDestroy() {
    Tessel::TesselAdsSdk::SetRewardedClosedEarlyListener(nullptr);
}

void NoRewardToast::Show() {
    if (!note) return;
    note->SetActive(true);
    showing = true;
    shownAt = GetWorld().GetClock().GetRealtimeSinceStartup();
}

void NoRewardToast::Update(float) {
    if (!showing) return;
    // Shown at 10.0, the note goes at the first update from 11.5 on.
    if (GetWorld().GetClock().GetRealtimeSinceStartup() - shownAt < SECONDS) return;
    showing = false;
    if (note) note->SetActive(false);
}

}  // namespace Game

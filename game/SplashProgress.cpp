// Filling the splash screen's loading bar with the game time since the scene started.
#include "game/SplashProgress.h"

#include "engine/Clock.h"
#include "engine/World.h"

#include <algorithm>

namespace Game {

float SplashProgress::FillAt(double elapsed, float seconds) {
    if (!(seconds > 0.f)) return 1.f;
    const double fill = elapsed / static_cast<double>(seconds);
    if (!(fill > 0.0)) return 0.f;  // also a NaN
    return static_cast<float>(std::min(fill, 1.0));
}

void SplashProgress::Awake() {
    Show(0.0);
}

void SplashProgress::Start() {
    startTime = GetWorld().GetClock().GetTime();
    Show(0.0);
}

void SplashProgress::Update(float /*dt*/) {
    Show(GetWorld().GetClock().GetTime() - startTime);
}

float SplashProgress::GetFill() const {
    return imgFill ? imgFill->GetFillAmount() : 0.f;
}

void SplashProgress::Show(double elapsed) {
    if (imgFill) imgFill->SetFillAmount(FillAt(elapsed, timeLoading));
}

}  // namespace Game

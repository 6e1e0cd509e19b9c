// Fitting the splash layout inside its canvas.
#include "game/SplashFit.h"

#include "engine/Canvas.h"
#include "engine/Transform.h"

#include <algorithm>

namespace Game {

// Works out the scale on waking and again every frame, so a resized window is followed without any
// event; a canvas of 1080 by 1440 gives 1440 / 1920 = 0.75.
float SplashFit::ScaleToFit(glm::vec2 layout, glm::vec2 canvas) {
    return std::min(1.f, Engine::Canvas::FitScale(layout, canvas));
}

void SplashFit::Awake() {
    Fit();
}

void SplashFit::Update(float /*dt*/) {
    Fit();
}

void SplashFit::Fit() {
    const Engine::Canvas* canvas = Engine::Canvas::Of(GetGameObject());
    if (!canvas) return;
    const float s = ScaleToFit(layoutSize, canvas->GetSize());
    Engine::Transform& t = GetTransform();
    // Compared first, so an unchanged canvas leaves the transform untouched.
    if (t.GetLocalScale() != glm::vec3(s, s, 1.f)) t.SetLocalScale({s, s, 1.f});
}

}  // namespace Game

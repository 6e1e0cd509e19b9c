// Keeps the splash screen's layout whole on any window: scales its rectangle (made at the
// canvas's reference size and centred on the canvas) down so it fits inside the canvas, in
// a window wider or taller than the portrait reference as in the reference itself, where
// it stays at scale 1. Follows the window as it is resized. Main thread only.
#pragma once

#include "engine/Component.h"

#include <glm/vec2.hpp>

namespace Game {

class SplashFit : public Engine::Component {
public:
    // The size the layout is made for, in canvas units.
    glm::vec2 layoutSize{1080.f, 1920.f};

    void Awake() override;
    void Update(float dt) override;

    // The scale that fits `layout` inside `canvas` whole, at most 1 (1 for sizes that are not
    // positive).
    static float ScaleToFit(glm::vec2 layout, glm::vec2 canvas);

private:
    void Fit();
};

}  // namespace Game

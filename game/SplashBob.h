// The splash screen's mark at rest: bobs its object up and down over its place on a looping
// tween of game time (eased in and out at both ends), while a shadow under it shrinks as it
// rises and a glow behind it swells. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <glm/vec3.hpp>

namespace Game {

class SplashBob : public Engine::Component {
public:
    // How far the object rises above its place, in its parent's units (canvas units for a
    // UI rectangle), and the seconds of one rise and fall.
    float height = 36.f;
    float period = 1.6f;
    // Optional: scaled to shadowScaleUp at the top and back to 1 at the bottom.
    Engine::Handle<Engine::GameObject> shadow;
    float shadowScaleUp = 0.78f;
    // Optional: scaled to glowScaleUp at the top and back to 1 at the bottom.
    Engine::Handle<Engine::GameObject> glow;
    float glowScaleUp = 1.06f;

    // Takes the object's local position as its place and starts the first rise.
    void Start() override;

    // The place the object bobs over.
    glm::vec3 GetHome() const { return home; }

private:
    // Starts the half of the loop that rises (or falls); its end starts the other half.
    void Leg(bool rising);

    glm::vec3 home{0.f};
};

}  // namespace Game

// Keeps the game screen's bottom row clear of the banner: the row's lowest object (`anchor`)
// stands MARGIN above the banner's height as the ads facade reports it, and the row's
// other objects move with it by the same amount. Until the facade knows a banner, or when
// it reports a smaller one, the phone banner's slot is kept free, so the row does not jump
// when a banner comes or goes. Follows the reported height as it changes. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <glm/vec2.hpp>

#include <vector>

namespace Game {

class BottomSafeArea : public Engine::Component {
public:
    // The facade reports points; a 1080-wide canvas spans a phone 360 points wide.
    static constexpr float CANVAS_UNITS_PER_POINT = 3.f;
    // The phone banner's slot (50 points), kept free at the least.
    static constexpr float RESERVED_HEIGHT = 150.f;
    // Canvas units between the banner's top and the row's lowest edge.
    static constexpr float MARGIN = 16.f;

    // The object whose bottom edge is kept on the safe line.
    Engine::Handle<Engine::GameObject> anchor;
    // Moved with it (the anchor itself need not be listed).
    std::vector<Engine::Handle<Engine::GameObject>> row;

    void Awake() override;
    void Update(float dt) override;

    // The lowest canvas y the row may reach with a banner `bannerPoints` high.
    static float SafeBottom(float bannerPoints);

private:
    void Apply(float safeBottom);

    struct Placed {
        Engine::Handle<Engine::GameObject> object;
        glm::vec2 designed;
    };
    std::vector<Placed> placed;
    float designedBottom = 0.f;
    float applied = -1.f;
};

}  // namespace Game

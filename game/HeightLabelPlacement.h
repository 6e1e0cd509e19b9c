// Places the height label (a text in the scene, a child of the character) over the
// character's head every frame, sized with the body, so it follows the body as it grows
// and shrinks (the text itself changes only with whole feet). The scene keeps the label
// under the best height on the screen (Text3D::KeepUnder). Main thread only.
#pragma once

#include "engine/Component.h"

namespace Game {

class HeightLabelPlacement : public Engine::Component {
public:
    // How far the label floats above the head, in units of the body's height scale, so it
    // clears the head at every size.
    static constexpr float LIFT = 0.8f;
    // Canvas units kept between the label's top and the best height's rectangle.
    static constexpr float GAP_UNDER_BEST = 8.f;

    void Update(float dt) override;
};

}  // namespace Game

// Where the lifter holds an item so that his face stays in sight: hanging from the hands
// while they rest in front of the chest, and sitting on them while they press it overhead,
// shrunk when it is too tall to hang above the floor. Pure placement arithmetic plus the
// measuring of a model built from the engine's primitive meshes. Main thread only.
//
//     const HeldItemFit::Placement p = HeldItemFit::Fit(HeldItemFit::Measure(model), room);
//     holderY = handsY + p.OffsetAt(press);
#pragma once

#include "engine/Bounds.h"
#include "engine/GameObject.h"

namespace Game {

class HeldItemFit {
public:
    HeldItemFit() = delete;

    // What the figure leaves for an item, in body units with the feet at 0.
    struct Room {
        float maxScale = 0.75f;    // the scale items are shown at when nothing limits them
        float restHandsY = 1.02f;  // the hands' height while they rest
        float floorY = 0.05f;      // a hanging item's lowest point stays above this
    };

    // The holder's scale and where the model's origin sits below (negative) or above the
    // hands, at rest and fully pressed.
    struct Placement {
        float scale = 1.f;
        float restOffsetY = 0.f;   // the model's top at the hands
        float pressOffsetY = 0.f;  // the model's bottom on the hands
        // The offset at `press` (0 resting, 1 overhead). The item goes over from hanging to
        // sitting quickly while the hands pass the face (press FLIP_FROM to FLIP_TO), so it
        // crosses the face as briefly as it can.
        static constexpr float FLIP_FROM = 0.3f;
        static constexpr float FLIP_TO = 0.5f;
        float OffsetAt(float press) const;
    };

    // The box around every mesh drawn under `model`, in `model`'s own frame; an empty box
    // at the origin when it draws nothing.
    static Engine::Bounds Measure(const Engine::GameObject& model);

    // The placement of a model whose own box is `bounds` in a figure with `room`.
    static Placement Fit(const Engine::Bounds& bounds, const Room& room);
};

}  // namespace Game

// The floating strength gains of the game screen: a pool of floating texts placed in the
// scene, used in turn, one per completed lift. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/ItemTextFx.h"

#include <cstdint>
#include <vector>

namespace Game {

class ViewShowTextFx : public Engine::Component {
public:
    // The component that woke last; absent before that and once it is destroyed.
    static inline Engine::Handle<ViewShowTextFx> INSTANCE;

    // INSTANCE; throws Engine::MissingObjectError when it is absent.
    static ViewShowTextFx& Get();

    // --- set in the scene
    std::vector<Engine::Handle<ItemTextFx>> listTextFxStrength;  // the pool, used in turn

    // The pool entry to use next.
    std::int32_t indexTextFxStrength = 0;

    // Becomes INSTANCE.
    void Awake() override;

    // Shows "+" and the gain in whole digits ("+1500") on the pool entry at
    // indexTextFxStrength, then moves the index on, back to 0 after the last entry. An
    // empty pool is logged and shows nothing; an index past the pool's end (the pool was
    // shortened) starts over at 0. Throws Engine::MissingObjectError when the entry is
    // absent (the index then stays on it).
    void ShowStrengthFx(std::int64_t dStrength);
};

}  // namespace Game

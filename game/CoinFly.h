// The coin burst after a sale: the scene's coin pictures pop up around a start point, fly
// to an end point and hide again, with the "CoinCollected" sound. Reuses the coins placed
// in the scene; one burst at a time. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <vector>

namespace Game {

class CoinFly : public Engine::Component {
public:
    // Half the spread of the coins around `from`, in the world units of the coins (canvas
    // units for UI coins).
    static constexpr float SPREAD_X = 50.f;
    static constexpr float SPREAD_Y = 100.f;
    // A coin pops up to a size of one times a factor from this range.
    static constexpr float MIN_SIZE = 0.6f;
    static constexpr float MAX_SIZE = 1.f;
    static constexpr float POP_SECONDS = 0.3f;
    static constexpr float FLY_SECONDS = 0.5f;

    // The component that woke last; absent before that and once it is destroyed.
    static inline Engine::Handle<CoinFly> INSTANCE;

    // INSTANCE; throws Engine::MissingObjectError when it is absent.
    static CoinFly& Get();

    // --- set in the scene
    Engine::Handle<Engine::GameObject> from;  // where the coins appear
    Engine::Handle<Engine::GameObject> to;    // where they fly to
    // The coin pictures, inactive while idle; one burst launches all of them.
    std::vector<Engine::Handle<Engine::GameObject>> listCoin;

    // Becomes INSTANCE.
    void Awake() override;

    // One burst. Walks the coins in order; at the first coin still active (a burst in
    // flight) it stops at once: the coins after it stay put and no sound plays. Each coin
    // is put at `from`'s world position plus a random offset (x within +-SPREAD_X, y within
    // +-SPREAD_Y), made active at scale 0, scaled up over 0.3 s to a random size, then flown
    // to the world position `to` has at that moment over 0.5 s and made inactive. Then the
    // sound "CoinCollected" plays. All tweens on game time with the default ease. Throws
    // Engine::MissingObjectError when `from` or a coin is absent, or (when the fly begins)
    // `to` is.
    void FlyCoin();
};

}  // namespace Game

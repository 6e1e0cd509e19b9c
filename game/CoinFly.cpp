// Launching a coin burst.
#include "game/CoinFly.h"

#include "engine/ProcessStatics.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/TweenManager.h"
#include "engine/World.h"
#include "framework/SoundConstant.h"
#include "framework/SoundManager.h"

#include <glm/vec3.hpp>

namespace Game {
namespace {

// INSTANCE is static and belongs to no world, so its reset is registered here.
const Engine::ProcessStatics::Registrar resetCoinFly([] { CoinFly::INSTANCE.Reset(); });

}  // namespace

CoinFly& CoinFly::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(CoinFly));
    return *INSTANCE;
}

void CoinFly::Awake() {
    INSTANCE = this;
}

// A coin's active flag doubles as its busy flag: it is set at launch and cleared on landing, 0.3 +
// 0.5 = 0.8 s later, so a call 0.5 s into a burst returns at the first coin.
void CoinFly::FlyCoin() {
    Engine::TweenManager& tweens = GetWorld().GetTweens();
    for (const Engine::Handle<Engine::GameObject>& handle : listCoin) {
        Engine::GameObject& coin = *handle;
        // The coins of a burst are launched together, so the first one tells.
        if (coin.IsActiveSelf()) return;

        const glm::vec3 offset{Engine::Random::Range(-SPREAD_X, SPREAD_X),
                               Engine::Random::Range(-SPREAD_Y, SPREAD_Y), 0.f};
        Engine::Transform& transform = coin.GetTransform();
        transform.SetPosition(from->GetTransform().GetPosition() + offset);
        // After an earlier burst the coin still lies at its end point at full size, so it is moved
        // and shrunk before it is shown.
        transform.SetLocalScale(glm::vec3(0.f));
        coin.SetActive(true);

        const float size = Engine::Random::Range(MIN_SIZE, MAX_SIZE);
        // Handle and target are captured by value, as the callback runs after this loop has ended;
        // the target's position is read only then.
        tweens.Scale(transform, glm::vec3(size), POP_SECONDS, {.onComplete = [handle, target = to] {
                         // The scale tween ends quietly once the coin is gone, so it is here.
                         Engine::GameObject& flying = *handle;
                         flying.GetWorld().GetTweens().Move(flying.GetTransform(),
                                                            target->GetTransform().GetPosition(),
                                                            FLY_SECONDS, {.onComplete = [handle] {
                                                                // Hiding the coin also frees it for the next burst.
                                                                if (handle)
                                                                    handle->SetActive(false);
                                                            }});
                     }});
    }
    // Plays at launch, not on landing, and also when listCoin is empty.
    TesselCommon::SoundManager::Play(TesselCommon::SoundConstant::COIN_COLLECTED);
}

}  // namespace Game

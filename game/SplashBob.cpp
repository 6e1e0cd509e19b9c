// The splash mark's rise and fall, one tween a half, each starting the next on completion.
#include "game/SplashBob.h"

#include "engine/Transform.h"
#include "engine/TweenManager.h"
#include "engine/World.h"

namespace Game {

void SplashBob::Start() {
    home = GetTransform().GetLocalPosition();
    Leg(true);
}

void SplashBob::Leg(bool rising) {
    Engine::TweenManager& tweens = GetWorld().GetTweens();
    const float seconds = period > 0.f ? period * 0.5f : 0.5f;
    const Engine::Ease ease = Engine::Ease::InOutSine;
    const auto scaled = [rising](float up) {
        return glm::vec3(rising ? up : 1.f, rising ? up : 1.f, 1.f);
    };
    if (shadow)
        tweens.Scale(shadow->GetTransform(), scaled(shadowScaleUp), seconds, {.ease = ease});
    if (glow) tweens.Scale(glow->GetTransform(), scaled(glowScaleUp), seconds, {.ease = ease});
    // The tween ends quietly with its object, so the loop stops with the scene.
    tweens.MoveLocal(GetTransform(), home + glm::vec3(0.f, rising ? height : 0.f, 0.f), seconds,
                     {.ease = ease, .onComplete = [self = Engine::Handle<SplashBob>(this), rising] {
                          if (self) self->Leg(!rising);
                      }});
}

}  // namespace Game

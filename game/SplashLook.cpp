// The splash screen's look: an empty canvas for now.
#include "game/SplashLook.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace Game {

void SplashLook::Build(Engine::World& world, float timeLoading) {
    (void)timeLoading;
    world.CreateObject("SplashCanvas").AddComponent<Engine::Canvas>();
}

}  // namespace Game

// Building the splash scene.
#include "game/SplashScreen.h"

#include "engine/GameObject.h"
#include "engine/Scenes.h"
#include "engine/World.h"
#include "game/GameScene.h"
#include "game/SplashLook.h"
#include "sdk/SceneManager.h"
#include "sdk/SplashScene.h"

namespace Game {

// Registers a builder that fills the splash scene whenever it is loaded: the SDK's objects if they
// are absent, then the scene changer, the splash component and the look. The placing function
// moves into the registered lambda, which keeps it for later loads.
void SplashScreen::Register(Engine::World& world, PlaceSdkObjects placeSdkObjects) {
    world.GetScenes().Register(
        NAME, [place = std::move(placeSdkObjects)](Engine::World& w) { Build(w, place); });
}

void SplashScreen::PlaceSdkObjectsOnce(Engine::World& world,
                                       const PlaceSdkObjects& placeSdkObjects) {
    // Calling an empty std::function would throw, so that case returns here too.
    if (!placeSdkObjects || world.Find(SDK_OBJECT_NAME)) return;
    Engine::World::BuildScope scope(world);
    placeSdkObjects(world);
}

void SplashScreen::Build(Engine::World& world, const PlaceSdkObjects& placeSdkObjects) {
    Engine::World::BuildScope scope(world);
    PlaceSdkObjectsOnce(world, placeSdkObjects);
    world.CreateObject("SceneManager").AddComponent<Tessel::SceneManager>();
    Tessel::SplashScene& splash =
        *world.CreateObject("SplashScene").AddComponent<Tessel::SplashScene>();
    splash.nextScene = GameScene::NAME;
    // The bar takes its length from the splash component, so both work from one value.
    SplashLook::Build(world, splash.timeLoading);
}

}  // namespace Game

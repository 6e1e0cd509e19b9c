// The "Splash" scene, where the application starts: the SDK's service objects (placed once
// per run by the application; they survive scene changes), the scene's changer, the splash
// component that starts the SDK and the game and then loads the game scene, and the
// splash's look.
#pragma once

#include <functional>

namespace Engine {
class World;
}

namespace Game {

class SplashScreen {
public:
    static constexpr const char* NAME = "Splash";
    // The object that carries the SDK's service components.
    static constexpr const char* SDK_OBJECT_NAME = "TesselLogger";

    using PlaceSdkObjects = std::function<void(Engine::World& world)>;

    // Registers the scene's builder. `placeSdkObjects` (may be empty) places the SDK's
    // service objects, an object named SDK_OBJECT_NAME among them.
    static void Register(Engine::World& world, PlaceSdkObjects placeSdkObjects);
    // Runs `placeSdkObjects` unless an object named SDK_OBJECT_NAME is already there, so
    // that a second load of the splash scene does not start a second set of services.
    static void PlaceSdkObjectsOnce(Engine::World& world, const PlaceSdkObjects& placeSdkObjects);
    // Builds the scene into `world` now.
    static void Build(Engine::World& world, const PlaceSdkObjects& placeSdkObjects);
};

}  // namespace Game

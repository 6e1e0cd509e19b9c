// The "Game" scene, built in code from the game's components in a portrait layout: the
// gym and the lifter in the middle, counters on top, the item panels and the buttons
// below. Every object a component refers to carries that field's name and is recorded in
// the scene's SceneFieldMap under "Owner.field".
#pragma once

namespace Engine {
class Resources;
class World;
}  // namespace Engine

namespace Game {

class GameScene {
public:
    static constexpr const char* NAME = "Game";

    // Registers the scene's builder and everything it uses from the resources (item
    // models and icons, the screen's pictures, the sound clips).
    static void Register(Engine::World& world);
    // Builds the scene into `world` now (the scene builder itself).
    static void Build(Engine::World& world);
    // The pictures of the screen ("UI/coin", "UI/strength", ...).
    static void RegisterSprites(Engine::Resources& resources);
};

}  // namespace Game

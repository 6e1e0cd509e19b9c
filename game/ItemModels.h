// The model templates of the game's sixteen items, built from the engine's
// primitive meshes: each model is centred on its grip point, so that placed at the
// character's item holder it sits in the hands; the first is about one unit wide and the
// later, absurd ones grow bigger. Main thread only.
//
//     ItemModels::Register(world.GetResources());
//     resources.Instantiate("Models/Dumbbell", &holder);
#pragma once

#include "engine/Resources.h"

#include <string>
#include <vector>

namespace Game {

class ItemModels {
public:
    ItemModels() = delete;

    // Item icons are square pictures of this size in pixels, drawn from the picture files
    // the configuration names ("Icons/<name>": resources/Icons/<name>.svg).
    static constexpr int ICON_SIZE = 128;

    // The items' names, lightest first: "Dumbbell", "Kettlebell", "Barbell", "Tyre",
    // "Anvil", "Barrel", "Boulder", "Motorbike", "Piano", "Car", "Cow", "Boat", "Bus",
    // "Tank", "House", "Rocket".
    static const std::vector<std::string>& Names();

    // "Models/<name>" and "Icons/<name>".
    static std::string ModelPath(const std::string& name) { return "Models/" + name; }
    static std::string IconPath(const std::string& name) { return "Icons/" + name; }

    // Registers in `resources`, for every name, the model template at ModelPath, replacing
    // what was registered there. Icons come with the configuration (GameConfig::Init).
    static void Register(Engine::Resources& resources);
};

}  // namespace Game

// Which scene object each scene-set field of the game's components refers to, by
// "Owner.field" ("GameController.btnSell", "ViewNextItem.textItemName"). The scene builder
// fills it as it sets the fields; drivers and tools look objects up through it, since
// object names alone repeat across views.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class World;
}

namespace Game {

class SceneFieldMap : public Engine::Component {
public:
    struct Entry {
        std::string name;  // "Owner.field", or "Owner.field[i]" for list entries
        Engine::Handle<Engine::GameObject> object;
    };

    // Records that `name` refers to `object`; returns `object` so builders can chain.
    Engine::GameObject& Add(std::string name, Engine::GameObject& object);
    // The object the field refers to, or null when no field has that name or its object
    // is gone.
    Engine::GameObject* Find(std::string_view name) const;
    const std::vector<Entry>& GetEntries() const { return entries; }

    // The field maps of the world's active objects (the scene's, each open popup's), in
    // drawing order.
    static std::vector<const SceneFieldMap*> All(const Engine::World& world);
    // The object `name` refers to in the first of them that knows it, or null.
    static Engine::GameObject* FindIn(const Engine::World& world, std::string_view name);

private:
    std::vector<Entry> entries;
};

}  // namespace Game

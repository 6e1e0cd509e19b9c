// Recording and finding the scene's field references.
#include "game/SceneFieldMap.h"

#include "engine/World.h"

namespace Game {

// Keeps name and object pairs in the order they were added and searches them one by one. Objects
// are held by handle, so an entry outlives its object and then yields null. The static lookups
// gather a world's maps afresh on each call.
Engine::GameObject& SceneFieldMap::Add(std::string name, Engine::GameObject& object) {
    entries.push_back({std::move(name), Engine::Handle<Engine::GameObject>(&object)});
    return object;
}

Engine::GameObject* SceneFieldMap::Find(std::string_view name) const {
    // The first entry with the name decides, even when its object is gone.
    for (const Entry& e : entries)
        if (e.name == name) return e.object.IsAlive() ? e.object.Get() : nullptr;
    return nullptr;
}

std::vector<const SceneFieldMap*> SceneFieldMap::All(const Engine::World& world) {
    std::vector<const SceneFieldMap*> maps;
    world.VisitObjects([&](Engine::GameObject& o) {
        if (const auto* map = o.GetComponent<SceneFieldMap>(); map && !o.IsDestroying())
            maps.push_back(map);
        return true;
    });
    return maps;
}

Engine::GameObject* SceneFieldMap::FindIn(const Engine::World& world, std::string_view name) {
    // A map whose entry is dead answers null too, so the search goes on to the next map.
    for (const SceneFieldMap* map : All(world))
        if (Engine::GameObject* object = map->Find(name)) return object;
    return nullptr;
}

}  // namespace Game

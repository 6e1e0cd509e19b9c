// Recording and finding the scene's field references.
#include "game/SceneFieldMap.h"

namespace Game {

Engine::GameObject& SceneFieldMap::Add(std::string name, Engine::GameObject& object) {
    entries.push_back({std::move(name), Engine::Handle<Engine::GameObject>(&object)});
    return object;
}

Engine::GameObject* SceneFieldMap::Find(std::string_view name) const {
    for (const Entry& e : entries)
        if (e.name == name) return e.object.IsAlive() ? e.object.Get() : nullptr;
    return nullptr;
}

}  // namespace Game

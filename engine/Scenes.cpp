// Scene registry and replacement.
#include "engine/Scenes.h"

#include "engine/Log.h"
#include "engine/World.h"

#include <algorithm>

namespace Engine {

// Builds registered scenes by name and replaces the open one. Load does so at once outside a frame
// and otherwise leaves a pending name, while LoadAsync queues a shared load. EndFrame serves the
// pending name first, then advances the queue.
void Scenes::Register(std::string name, SceneBuilder builder) {
    builders[std::move(name)] = std::move(builder);
}

bool Scenes::Has(std::string_view name) const {
    return builders.find(name) != builders.end();
}

bool Scenes::Load(std::string_view name) {
    if (!Has(name)) {
        Log::Error("SCENE: no scene named '{}' is registered; load ignored", name);
        return false;
    }
    if (world.IsInFrame()) {
        // A later Load in the same frame overwrites this name, so only the last is built.
        pendingImmediate = std::string(name);
        hasPendingImmediate = true;
    } else {
        Replace(std::string(name));
    }
    return true;
}

std::shared_ptr<const SceneLoad> Scenes::LoadAsync(std::string_view name) {
    auto load = std::make_shared<SceneLoad>(std::string(name));
    if (!Has(name)) {
        Log::Error("SCENE: no scene named '{}' is registered; load ended without a change", name);
        load->progress = 1.f;
        load->done = true;
        load->failed = true;
        return load;
    }
    loads.push_back(load);
    return load;
}

void Scenes::CancelLoad(const std::shared_ptr<const SceneLoad>& load) {
    auto it = std::find(loads.begin(), loads.end(), load);
    if (it == loads.end()) return;
    SceneLoad& cancelled = **it;
    // The caller's pointer keeps the object alive once the list drops its share.
    loads.erase(it);
    cancelled.progress = 1.f;
    cancelled.done = true;
    cancelled.failed = true;
}

void Scenes::EndFrame() {
    if (hasPendingImmediate) {
        hasPendingImmediate = false;
        Replace(pendingImmediate);
    }
    if (loads.empty()) return;
    // Loads finish in the order they were asked for; the last one to finish wins.
    std::vector<std::shared_ptr<SceneLoad>> finished;
    for (auto& load : loads) {
        // With LOAD_FRAMES at 3 this adds 0.3 a call, so the third reaches 0.9; the 1e-4 below
        // absorbs float rounding.
        load->progress += 0.9f / LOAD_FRAMES;
        if (load->progress >= 0.9f - 1e-4f) finished.push_back(load);
    }
    // Taken out before any Replace, because a builder may call LoadAsync or CancelLoad and change
    // this list.
    std::erase_if(loads, [](const auto& l) { return l->progress >= 0.9f - 1e-4f; });
    for (auto& load : finished) {
        Replace(load->sceneName);
        load->progress = 1.f;
        load->done = true;
    }
}

void Scenes::Replace(const std::string& name) {
    auto it = builders.find(name);
    if (it == builders.end()) return;
    world.DestroySceneObjects();
    // Set before the builder runs, so it already sees the new scene's name and count.
    activeScene = name;
    ++replacements;
    World::BuildScope scope(world);
    it->second(world);
}

}  // namespace Engine

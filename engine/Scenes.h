// Scenes registered by name and built in code. Loading replaces every open object except
// those marked to survive scene changes. A background load advances over a few frames and
// replaces the scene at the end of a frame. Main thread only.
#pragma once

#include "engine/SceneLoad.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class World;

class Scenes {
public:
    using SceneBuilder = std::function<void(World& world)>;
    static constexpr int LOAD_FRAMES = 3;

    explicit Scenes(World& world) : world(world) {}

    void Register(std::string name, SceneBuilder builder);
    bool Has(std::string_view name) const;

    // Loads `name` now when no frame is running, else at the end of the current frame.
    // An unknown name is logged and changes nothing. Returns false for an unknown name.
    bool Load(std::string_view name);
    // Starts a background load. An unknown name is logged and the returned load is done at
    // once (progress 1, failed), so nobody waits for a load that never started.
    std::shared_ptr<const SceneLoad> LoadAsync(std::string_view name);
    // Abandons a background load that has not finished: it ends at once (done, progress 1,
    // failed) and its scene is never built. A load that has ended is left as it is.
    void CancelLoad(const std::shared_ptr<const SceneLoad>& load);

    const std::string& GetActiveSceneName() const { return activeScene; }
    // How many times a scene has replaced the open one; tells a frame that it replaced one.
    int GetReplacementCount() const { return replacements; }

    // End of frame: advances background loads and carries out a due replacement.
    void EndFrame();

private:
    void Replace(const std::string& name);

    World& world;
    std::map<std::string, SceneBuilder, std::less<>> builders;
    std::vector<std::shared_ptr<SceneLoad>> loads;
    std::string pendingImmediate;
    bool hasPendingImmediate = false;
    std::string activeScene;
    int replacements = 0;
};

}  // namespace Engine

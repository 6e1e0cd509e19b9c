// Progress of one background scene load, shared between the loader and whoever waits.
#pragma once

#include <string>

namespace Engine {

class SceneLoad {
public:
    explicit SceneLoad(std::string sceneName) : sceneName(std::move(sceneName)) {}

    const std::string& GetSceneName() const { return sceneName; }
    // 0 at the start, up to 0.9 while loading, 1 once the scene has replaced the open one.
    float GetProgress() const { return progress; }
    bool IsDone() const { return done; }
    // True when the load ended without a scene (an unknown name).
    bool HasFailed() const { return failed; }

private:
    friend class Scenes;
    std::string sceneName;
    float progress = 0.f;
    bool done = false;
    bool failed = false;
};

}  // namespace Engine

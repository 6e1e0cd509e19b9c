// The scene changers' shared state and operations: the scene of the latest change and the
// one before it, and the routine that follows a background load to its end. Both changers
// (Tessel::SceneManager, a scene component, and TesselCommon::SceneManager, an instance that
// outlives its scene) derive from it over their own base component. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneLoad.h"
#include "engine/Scenes.h"
#include "engine/World.h"

#include <memory>
#include <string>
#include <utility>

namespace TesselCommon {

template <typename Base>
class SceneChanger : public Base {
public:
    // The scene the application starts in: both names hold it before the first change.
    static constexpr const char* FIRST_SCENE = "Splash";

    std::string oldScene = FIRST_SCENE;
    std::string currentScene = FIRST_SCENE;
    // True from a ChangeScene until its load (or the load that replaced it) has ended.
    bool isChangeScene = false;

    // Remembers `scene` as the current scene (the current one becomes the old one) and
    // loads it in the background. A change or reload asked for while a load of this changer
    // is under way replaces it: the earlier load is abandoned and its scene never built, so
    // the later request wins. An unknown scene ends the load at once, with no change.
    void ChangeScene(std::string scene) {
        isChangeScene = true;
        oldScene = currentScene;
        currentScene = std::move(scene);
        Begin(currentScene, true);
    }

    // Loads the previous scene. The history holds one step: a second BackScene returns to
    // the scene the first one left. On a fresh changer it loads FIRST_SCENE.
    void BackScene() {
        if (oldScene == currentScene) oldScene = FIRST_SCENE;
        ChangeScene(oldScene);
    }

    // Loads the current scene again; the names are kept, and isChangeScene is left as it is
    // (a reload that replaces a change's load ends that change when it ends).
    void ReloadScene() { Begin(currentScene, isChangeScene); }

private:
    void Begin(const std::string& sceneName, bool endsChange) {
        this->StopRoutine(routine);
        if (loading) {
            this->GetWorld().GetScenes().CancelLoad(loading);
            loading.reset();
        }
        routine = this->StartRoutine(StartChangeScene(sceneName, endsChange));
    }

    // Starts the background load, then looks at it now and after every fixed-rate tick
    // until it reports done with its progress at 1.
    Engine::Routine StartChangeScene(std::string sceneName, bool endsChange) {
        const std::shared_ptr<const Engine::SceneLoad> load =
            this->GetWorld().GetScenes().LoadAsync(sceneName);
        loading = load;
        while (!(load->IsDone() && load->GetProgress() >= 1.f))
            co_await Engine::WaitForFixedUpdate{};
        if (loading == load) loading.reset();
        if (endsChange) isChangeScene = false;
    }

    Engine::RoutineHandle routine;
    std::shared_ptr<const Engine::SceneLoad> loading;  // the load under way, if any
};

}  // namespace TesselCommon

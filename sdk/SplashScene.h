// The splash scene's component: it starts the SDK and the game's one-time start-up when the
// scene starts, waits the splash time, and then has the scene's changer load the next
// scene. A failed SDK start-up is logged and the splash goes on, so the game scene is
// always reached. Main thread only.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <functional>
#include <string>

namespace Tessel {

class SplashScene : public Engine::Component {
public:
    // Set when a splash component is created: the SDK start-up starts its services only
    // in a run that began in the splash scene.
    static inline bool isInitialized = false;
    // The game's one-time start-up; the application wires it in (empty: none).
    static inline std::function<void()> gameInit;

    // Seconds of game time on the splash screen at least; may be set in the scene.
    float timeLoading = 3.f;
    // The scene loaded after the splash; may be set in the scene.
    std::string nextScene = "Game";

    // TesselSdk::RuntimeInit, with an error it throws logged in one line (naming the missing
    // attribution settings for AdjustConfigError) instead of passed on: the services that
    // started keep running and the rest stay off. Main thread.
    static void RunSdkStartUp();

    // isInitialized = true.
    void Awake() override;
    // The SDK start-up, the splash timer (timeLoading game seconds), the game's start-up.
    void Start() override;
    // Once the timer has run out and the start-up has run, asks SceneManager::INSTANCE to
    // load nextScene, once, after the values the remote configuration kept from the last
    // run are in place (FirebaseManager::AwaitKeptValues), so the next scene starts with the
    // same values in every run.
    void Update(float dt) override;

private:
    void GameInit();
    Engine::Routine WaitLoading();

    bool _loadingComplete = false;
    bool _initComplete = false;
};

}  // namespace Tessel

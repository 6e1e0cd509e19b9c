// The splash scene's start-up and its one scene change.
#include "sdk/SplashScene.h"

#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "sdk/AdjustConfigError.h"
#include "sdk/FirebaseManager.h"
#include "sdk/SceneManager.h"
#include "sdk/TesselConfig.h"
#include "sdk/TesselSdk.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <exception>
#include <utility>
#include <vector>

namespace Tessel {
namespace {

// Runs the splash from SDK start-up to the change of scene. Start brings up the SDK, launches the
// timer routine and calls the game's start-up; the timer and the start-up each raise a flag, and
// Update acts once both are up. Awake has to come before Start, because the SDK start-up depends
// on isInitialized. That switch and the gameInit hook are static and outlive the component, so the
// registrar here puts them back to their first values.
const Engine::ProcessStatics::Registrar resetSplashScene([] {
    SplashScene::isInitialized = false;
    SplashScene::gameInit = nullptr;
});

// The attribution settings of the SDK configuration that are empty.
std::vector<const char*> MissingAttributionSettings() {
    const TesselConfig& c = TesselConfig::CONFIG;
    std::vector<const char*> missing;
    // The names are literals, so the pointers returned stay valid. Only the first element spells
    // out the pair type; the others take it from there.
    for (const auto& [name, value] :
         {std::pair<const char*, const std::string*>{"adjustAppToken", &c.adjustAppToken},
          {"adjustEventShowInterstitial", &c.adjustEventShowInterstitial},
          {"adjustEventShowRewarded", &c.adjustEventShowRewarded},
          {"adjustEventCompleteRewarded", &c.adjustEventCompleteRewarded}})
        if (value->empty()) missing.push_back(name);
    return missing;
}

std::string StartedServices() {
    return TesselSdk::startedServices.empty()
               ? std::string("none")
               : fmt::format("{}", fmt::join(TesselSdk::startedServices, ", "));
}

}  // namespace

// Returning normally after a logged error is what lets Start go on to the timer and the game's
// start-up. Without them neither flag would rise and Update would never change the scene.
void SplashScene::RunSdkStartUp() {
    try {
        TesselSdk::RuntimeInit();
    } catch (const AdjustConfigError& e) {
        Engine::Log::Error(
            "SPLASH: the SDK start-up stopped at the attribution service: {} (empty in {}: "
            "{}); started: {}; the rest stay off and the game goes on",
            e.what(), TesselConfig::RESOURCE_PATH, fmt::join(MissingAttributionSettings(), ", "),
            StartedServices());
    } catch (const std::exception& e) {
        Engine::Log::Error(
            "SPLASH: the SDK start-up stopped: {}; started: {}; the rest stay off and the game "
            "goes on",
            e.what(), StartedServices());
    }
}

void SplashScene::Awake() {
    isInitialized = true;
}

void SplashScene::Start() {
    RunSdkStartUp();
    StartRoutine(WaitLoading());
    GameInit();
}

Engine::Routine SplashScene::WaitLoading() {
    co_await Engine::WaitForSeconds{timeLoading};
    _loadingComplete = true;
}

void SplashScene::GameInit() {
    // With no hook wired in, the step still counts as done, or the splash would wait forever.
    if (gameInit) gameInit();
    _initComplete = true;
}

void SplashScene::Update(float) {
    if (!_loadingComplete || !_initComplete) return;
    // Lowering both flags first makes this a single attempt: later frames stop at the test above,
    // so a missing SceneManager is logged once and not every frame.
    _loadingComplete = false;
    _initComplete = false;
    FirebaseManager::AwaitKeptValues();
    if (!SceneManager::INSTANCE) {
        Engine::Log::Error(
            "SPLASH: the splash scene has no SceneManager; '{}' cannot be loaded (place one in "
            "the scene)",
            nextScene);
        return;
    }
    SceneManager::INSTANCE->ChangeScene(nextScene);
}

}  // namespace Tessel

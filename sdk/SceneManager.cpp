// The splash scene's scene changer.
#include "sdk/SceneManager.h"

#include "engine/ProcessStatics.h"

namespace Tessel {

Engine::Handle<SceneManager> SceneManager::INSTANCE;

namespace {

const Engine::ProcessStatics::Registrar resetSceneManager([] { SceneManager::INSTANCE = {}; });

}  // namespace

void SceneManager::Awake() {
    INSTANCE = this;
}

}  // namespace Tessel

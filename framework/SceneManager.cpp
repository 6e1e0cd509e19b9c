// The framework's scene changer.
#include "framework/SceneManager.h"

#include "engine/GameObject.h"

namespace TesselCommon {

void SceneManager::Awake() {
    GetGameObject().SetSurvivesSceneChange(true);
}

}  // namespace TesselCommon

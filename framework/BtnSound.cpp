// The press sound of a button.
#include "framework/BtnSound.h"

#include "framework/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace TesselCommon {

void BtnSound::Awake() {
    // GetComponent answers one BtnSound for the object. A component that finds itself there stays;
    // one that finds another is the extra and removes itself.
    if (GetGameObject().GetComponent<BtnSound>() == this) return;
    Engine::Log::Warning("SOUND: '{}' carries a second BtnSound; removing it, keep one per button",
                         GetName());
    GetWorld().Destroy(*this);
}

void BtnSound::OnPointerDown() {
    SoundManager::Play(soundName);
}

}  // namespace TesselCommon

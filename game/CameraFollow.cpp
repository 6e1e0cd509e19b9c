// Framing the main camera for the body's scale.
#include "game/CameraFollow.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MissingObjectError.h"
#include "engine/ProcessStatics.h"
#include "engine/TweenManager.h"
#include "engine/World.h"

namespace Game {
namespace {

const Engine::ProcessStatics::Registrar resetCameraFollow([] { CameraFollow::INSTANCE.Reset(); });

Engine::Camera& MainCamera(const Engine::World& world) {
    Engine::Camera* camera = Engine::Camera::GetMain(world);
    if (!camera)
        throw Engine::MissingObjectError(
            "CAMERA: the scene has no main camera to follow the character; mark one camera "
            "main or name its object 'MainCamera'");
    return *camera;
}

}  // namespace

CameraFollow& CameraFollow::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(CameraFollow));
    return *INSTANCE;
}

void CameraFollow::Awake() {
    INSTANCE = this;
    camera = &MainCamera(GetWorld());
    normalPos = camera->GetTransform().GetLocalPosition();
}

void CameraFollow::SetScale(float scale) {
    targetPos = {normalPos.x * scale, normalPos.y * scale * HEIGHT_FACTOR, normalPos.z * scale};
    // The camera found on waking, unless it is gone: then look again (or fail clearly).
    if (!camera) camera = &MainCamera(GetWorld());
    GetWorld().GetTweens().Move(camera->GetTransform(), targetPos, MOVE_SECONDS);
}

}  // namespace Game

// Keeps the character framed as its body grows: moves the scene's main camera back and up
// in proportion to the body's scale, always from where the camera stood when this
// component woke. Main thread only.
#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <glm/vec3.hpp>

namespace Game {

class CameraFollow : public Engine::Component {
public:
    // The height gains this much more than the other coordinates per unit of scale, so the
    // view rises faster than it backs off.
    static constexpr float HEIGHT_FACTOR = 1.2f;
    static constexpr float MOVE_SECONDS = 0.3f;

    // The component that woke last; absent before that and once it is destroyed.
    static inline Engine::Handle<CameraFollow> INSTANCE;

    // INSTANCE; throws Engine::MissingObjectError when it is absent.
    static CameraFollow& Get();

    // Becomes INSTANCE and remembers the main camera's position relative to its parent as
    // the framing for scale 1. Throws Engine::MissingObjectError when the scene has no main
    // camera (INSTANCE is set all the same).
    void Awake() override;

    // Frames the camera for a body of `scale`: starts a 0.3 s move (game time, default
    // ease) of the main camera's world position to the remembered position times `scale`,
    // with the height also times HEIGHT_FACTOR. A move already under way is overtaken from
    // wherever the camera is. Throws Engine::MissingObjectError when there is no main
    // camera.
    void SetScale(float scale);

    // The camera's position when this component woke.
    glm::vec3 GetNormalPos() const { return normalPos; }
    // Where the last SetScale sends the camera.
    glm::vec3 GetTargetPos() const { return targetPos; }

private:
    Engine::Handle<Engine::Camera> camera;  // the main camera found on waking
    glm::vec3 normalPos{0.f};
    glm::vec3 targetPos{0.f};
};

}  // namespace Game

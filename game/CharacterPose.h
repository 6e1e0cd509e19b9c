// Poses the lifter's rig from its animation controller every frame: a gentle breath while
// idle, and for the lift a squat, a press of the item overhead with a little bounce at the
// top, and the way back down. Moves the parts under the body (never the body itself, whose
// scale is the growth), so both the window and the headless game see the same pose.
#pragma once

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace Game {

class CharacterPose : public Engine::Component {
public:
    // Set by the rig's builder.
    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::GameObject> body;

    // Where the lift is at clip position `t` (0 to 1): how far the upper body sinks in the
    // squat (scene units at scale 1) and the arms' angle from hanging down (degrees).
    struct LiftPose {
        float squat = 0.f;
        float armDegrees = 0.f;
    };
    static LiftPose PoseAt(float t, float restArmDegrees);

    // Remembers the parts' rest placement.
    void Start() override;
    void Update(float dt) override;

private:
    enum class Role { Upper, Leg, Arm, Holder };
    struct Part {
        Engine::Handle<Engine::GameObject> object;
        Role role;
        glm::vec3 position;
        glm::vec3 scale;
        glm::quat rotation;
    };

    std::vector<Part> parts;
    float restArmDegrees = 0.f;
};

}  // namespace Game
